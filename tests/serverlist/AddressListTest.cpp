// Reading the address file into the main window's list, and the address a selection gives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/ServerFinderDlg.h"
#include "resources/ResourceIds.h"
#include "serverlist/AddressFile.h"
#include "tests/support/AppFixture.h"

namespace {

std::string Line(int n, const std::string& address, const std::string& description) {
    // The short layout as a person writes it: key, 13 characters, address window, 36, description.
    std::string key = "entry" + std::to_string(n);
    std::string line = key + "=            ";
    line += (address + std::string(17, ' ')).substr(0, 17);
    line += std::string(36, ' ');
    line += (description + std::string(20, ' ')).substr(0, 20);
    return line + "\r\n";
}

class AddressListTest : public AppFixture {
protected:
    ScriptedWindow* RunMainWindow() {
        CServerFinderDlg dlg;
        m_app.m_pMainWnd = &dlg;
        m_toolkit.Do([this, &dlg](ScriptedWindow*) {
            m_entryCount = dlg.m_nEntryCount;
            for (int n = 0; n < kEntryKeyCount; ++n)
                m_entries[static_cast<size_t>(n)] = dlg.EntryString(n);
        });
        dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        return m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    }
    const std::vector<std::string>& Items(ScriptedWindow* w) { return w->Item(IDC_ADDRESS_LIST).list; }

    int m_entryCount = -1;
    EntryStrings m_entries;
};

TEST_F(AddressListTest, NoFileShowsOneErrorBoxAndAnEmptyList) {
    ScriptedWindow* w = RunMainWindow();
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    const ScriptedBox& box = m_toolkit.Boxes()[0];
    // The classic line, the places looked in, and the one where a new list goes.
    const std::string own = (m_dir.Path() / "config" / "pitlark" / "address.ini").string();
    const std::string here = (m_dir.Path() / "address.ini").string();
    EXPECT_EQ(box.text, "There was an error opening the file: address.ini.\nLooked in: " + here + ", " + own +
                            "\nA new list goes in: " + own);
    EXPECT_EQ(box.caption, "ERROR!");
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.ownerTemplate, IDD_SERVERFINDER_DIALOG);
    EXPECT_TRUE(Items(w).empty());
    EXPECT_EQ(m_entryCount, 0);
    // The window opens as usual afterwards.
    EXPECT_EQ(w->StatusHistory().front(), "KRL Pitlark");
}

TEST_F(AddressListTest, EmptyFileAndZeroFirstByteGiveAnEmptyListSilently) {
    for (const std::string& bytes : {std::string(), std::string(1, '\0') + Line(0, "127.0.0.1", "0=x")}) {
        WriteAddressFile(bytes);
        ScriptedWindow* w = RunMainWindow();
        EXPECT_TRUE(m_toolkit.Boxes().empty());
        EXPECT_TRUE(Items(w).empty());
        EXPECT_EQ(m_entryCount, 0);
    }
}

TEST_F(AddressListTest, AFileThatIsAPipeOrAFolderNeitherHangsNorCrashes) {
    // A FIFO nobody writes to would block a plain open for ever.
    ASSERT_EQ(::mkfifo((m_dir.Path() / "address.ini").c_str(), 0600), 0);
    ScriptedWindow* w = RunMainWindow();
    EXPECT_TRUE(Items(w).empty());
    EXPECT_TRUE(m_toolkit.Boxes().empty());
    std::filesystem::remove(m_dir.Path() / "address.ini");
    std::filesystem::create_directory(m_dir.Path() / "address.ini");
    RunMainWindow();
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].caption, "ERROR!");
}

// A file that opens but fails while being read (here the process's own memory, whose first page is
// not mapped, so the read ends with an I/O error) is reported as one that does not open, and the
// window starts as usual: the idle status text and the 100 ms timer.
TEST_F(AddressListTest, AFileThatOpensButCannotBeReadIsReportedAndStartUpGoesOn) {
    std::filesystem::create_symlink("/proc/self/mem", m_dir.Path() / "address.ini");
    ScriptedWindow* w = RunMainWindow();
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text.substr(0, m_toolkit.Boxes()[0].text.find('\n')),
              "There was an error opening the file: address.ini.");
    EXPECT_EQ(m_toolkit.Boxes()[0].caption, "ERROR!");
    EXPECT_TRUE(Items(w).empty());
    EXPECT_EQ(m_entryCount, 0);
    ASSERT_FALSE(w->StatusHistory().empty());
    EXPECT_EQ(w->StatusHistory().front(), "KRL Pitlark");
    EXPECT_EQ(w->Timers().count(1u), 1u);
}

// Where the working directory has no list, the user's own in the configuration folder is read;
// one in the working directory wins; the box comes only when neither can be read.
TEST_F(AddressListTest, TheWorkingDirectoryFirstThenTheUsersConfigurationFolder) {
    const std::string config = "config/pitlark/address.ini";
    m_dir.Write(config, Line(0, "127.0.0.8", "0=From config"));
    ScriptedWindow* w = RunMainWindow();
    EXPECT_TRUE(m_toolkit.Boxes().empty());
    EXPECT_EQ(Items(w), (std::vector<std::string>{"127.0.0.8 0=From config" + std::string(7, ' ')}));

    WriteAddressFile(Line(0, "127.0.0.9", "0=From here"));
    w = RunMainWindow();
    EXPECT_EQ(Items(w), (std::vector<std::string>{"127.0.0.9 0=From here" + std::string(9, ' ')}));

    std::filesystem::remove(m_dir.Path() / "address.ini");
    std::filesystem::remove(m_dir.Path() / config);
    std::filesystem::create_symlink("/proc/self/mem", m_dir.Path() / config);
    RunMainWindow();
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].caption, "ERROR!");
}

TEST_F(AddressListTest, ItemsAreSortedDuplicatesKeptAndGapsCounted) {
    WriteAddressFile(Line(0, "127.0.0.20", "0=Zulu") + Line(1, "127.0.0.3", "1=alpha") +
                     Line(3, "127.0.0.20", "0=Zulu") + Line(2, "game.host", "2=named"));
    ScriptedWindow* w = RunMainWindow();
    const std::string zulu = "127.0.0.20 0=Zulu" + std::string(14, ' ');
    const std::vector<std::string> expected = {zulu, zulu, "127.0.0.3 1=alpha" + std::string(13, ' ')};
    EXPECT_EQ(Items(w), expected);
    EXPECT_EQ(m_entryCount, 3);
    EXPECT_TRUE(m_entries[2].IsEmpty());
    EXPECT_EQ(m_entries[3], CString(expected[0]));
}

TEST_F(AddressListTest, SelectionFillsTheAddressFieldAndAnEntryWithoutEqualsEmptiesIt) {
    WriteAddressFile(Line(0, "127.0.0.5", "0=Club") + Line(1, "127.0.0.6", "no equals sign"));
    CServerFinderDlg dlg;
    std::vector<std::string> seen;
    m_toolkit.Select(IDC_ADDRESS_LIST, 0);
    m_toolkit.Do([&](ScriptedWindow* w) {
        seen.push_back(w->GetItemText(IDC_ADDRESS_EDIT) + "|" + dlg.m_strAddress.str());
    });
    m_toolkit.Select(IDC_ADDRESS_LIST, 1);
    m_toolkit.Do([&](ScriptedWindow* w) {
        seen.push_back(w->GetItemText(IDC_ADDRESS_EDIT) + "|" + dlg.m_strAddress.str());
    });
    dlg.DoModal();
    EXPECT_EQ(seen, (std::vector<std::string>{"127.0.0.5|127.0.0.5", "|"}));
}

} // namespace
