// The main window's side of the browser on the in-memory toolkit: the Servers menu command, one
// browser window, a row used in the main window, the list read again after an edit, and nothing
// of it during a polling run.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ServerFinderDlg.h"
#include "resources/ResourceIds.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileWriter.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScriptedNetwork.h"

namespace {
// Stands in for the browser window and records what the main window asks of it.
struct FakeBrowser : BrowserWindow {
    // Kept outside the fake, because the main window owns and destroys the fake while the tests
    // still read the counts.
    struct Log {
        int made = 0, presented = 0, closed = 0;
        // Null until a browser is made, then the main window's own side of the seam. It is valid
        // only as long as that dialog lives.
        BrowserHost* host = nullptr;
    };
    explicit FakeBrowser(Log& log, BrowserHost& host) : m_log(log) {
        ++m_log.made;
        m_log.host = &host;
    }
    // Destruction is what the tests count as closing; there is no separate close call.
    ~FakeBrowser() override { ++m_log.closed; }
    void Present() override { ++m_log.presented; }
    Log& m_log;
};

class MainWindowSeamTest : public AppFixture {
protected:
    MainWindowSeamTest() {
        // m_dlg is already constructed when this body runs, so the file must be read when the
        // dialog starts, not in its constructor. The entry numbers leave a gap at 1, which keeps
        // list rows and entry numbers apart.
        WriteAddressFile(EntryLine(0, "127.0.0.5", "Home", false, "\n") +
                         EntryLine(2, "127.0.0.7", "Work", false, "\n"));
    }

    // The steps queued on the toolkit are played inside DoModal, so a test queues everything first
    // and calls this last. The window returned can still be inspected after the dialog has ended.
    ScriptedWindow* Run() {
        m_app.m_pMainWnd = &m_dlg;
        m_dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        return m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    }
    // Runs action at its turn with the browser's host, opening the browser first.
    void FromBrowser(std::function<void(BrowserHost&, ScriptedWindow&)> action) {
        m_toolkit.Menu(ID_SERVER_BROWSER);
        m_toolkit.Do([this, action](ScriptedWindow* w) {
            // An ASSERT in a lambda leaves only the lambda, so a missing browser fails the test
            // and skips the action without stopping the dialog.
            ASSERT_NE(m_log.host, nullptr);
            action(*m_log.host, *w);
        });
    }

    // Must stay declared before m_dlg: members are destroyed in reverse order, and the fake
    // browser that goes down with the dialog still writes to this log.
    FakeBrowser::Log m_log;
    ScriptedNetwork m_net;
    // The main window's browser windows are fakes that log what the window does with them.
    BrowserWindowFactory FakeBrowsers() {
        return [this](BrowserHost& host) { return std::make_unique<FakeBrowser>(m_log, host); };
    }
    CServerFinderDlg m_dlg{m_net, FakeBrowsers()};
};
} // namespace

TEST_F(MainWindowSeamTest, TheMenuCommandOpensOneBrowserAndASecondBringsItForward) {
    m_toolkit.Menu(ID_SERVER_BROWSER);
    m_toolkit.Menu(ID_SERVER_BROWSER);
    m_toolkit.Do([this](ScriptedWindow*) {
        EXPECT_EQ(m_log.made, 1);
        EXPECT_EQ(m_log.presented, 2);
        EXPECT_EQ(m_log.closed, 0);
    });
    Run();
    // The same counts again outside the dialog: had the queued step never run, its own checks
    // would have passed unseen.
    EXPECT_EQ(m_log.made, 1);
    EXPECT_EQ(m_log.presented, 2);
}

// Uses no fixture, because the dialog has to be destroyed inside the test while the log is still
// there to read. The folder, toolkit and resources are therefore set up by hand.
TEST(MainWindowSeamClosing, ClosingTheMainWindowClosesTheBrowser) {
    TempWorkingDir dir;
    ScriptedToolkit toolkit;
    AfxSetResources(&PitlarkResources());
    FakeBrowser::Log log;
    {
        CServerFinderDlg dlg(NoServerNetwork(),
                             [&](BrowserHost& host) { return std::make_unique<FakeBrowser>(log, host); });
        // The answer is queued before DoModal, since the start-up box appears as soon as the
        // dialog looks for the file.
        toolkit.AnswerNextBox(IDOK); // no address file here
        toolkit.Menu(ID_SERVER_BROWSER);
        dlg.DoModal();
        EXPECT_EQ(log.presented, 1);
        // The end of the modal loop leaves the browser open; it goes when the dialog object is
        // destroyed at the end of the block.
        EXPECT_EQ(log.closed, 0);
    }
    EXPECT_EQ(log.closed, 1);
}

// A row selects its entry as a click would and runs that entry's check, with or without Poll
// Continuously; the field shows the address from before the query on, through repaints, and Ping
// Server afterwards checks it again.
TEST_F(MainWindowSeamTest, ARowSelectsItsEntryAndChecksItWhateverPollContinuouslySays) {
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "Poll Continuously ticked" : "unticked");
        std::vector<std::string> fieldAtQuery;
        m_net.queried.clear();
        // Captures fieldAtQuery, which is new in each pass, so the reply has to be set again each
        // time round.
        m_net.reply = [&](const CString&, int) {
            fieldAtQuery.push_back(m_toolkit.Window(IDD_SERVERFINDER_DIALOG)->GetItemText(IDC_ADDRESS_EDIT));
            // The literal is split after each separator because a hex escape takes in every hex
            // digit that follows: "\x01b" would be one character, not a separator and a b.
            return CString("a\x01"
                           "b\x01"
                           "Far Host\x01"
                           "Spa\x01");
        };
        // A new dialog for each pass, so a tick from one does not carry over to the next. Run()
        // cannot be used here, as it runs m_dlg.
        CServerFinderDlg dlg(m_net, FakeBrowsers());
        // Starts on the other entry, so the checks below pass only if UseAddress really moves the
        // selection.
        m_toolkit.Select(IDC_ADDRESS_LIST, 0);
        if (ticked)
            m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
        m_toolkit.Menu(ID_SERVER_BROWSER);
        m_toolkit.Do([&](ScriptedWindow* w) {
            ASSERT_NE(m_log.host, nullptr);
            EXPECT_FALSE(m_log.host->PollingRun());
            EXPECT_EQ(m_log.host->QueryTimeout(), std::chrono::seconds(dlg.m_dlgSettings.m_nQueryTimeout));
            m_log.host->UseAddress("127.0.0.7");
            const int sel = w->Item(IDC_ADDRESS_LIST).curSel;
            ASSERT_GE(sel, 0);
            EXPECT_EQ(AddressFromEntry(w->Item(IDC_ADDRESS_LIST).list[static_cast<size_t>(sel)].c_str()),
                      "127.0.0.7");
            EXPECT_EQ(w->BroughtToFront(), 1);
            EXPECT_EQ(w->StatusText(), "KRL server found at: 127.0.0.7");
            EXPECT_EQ(w->GetItemText(IDC_HOST), "Far Host");
        });
        m_toolkit.Paint();
        m_toolkit.Do([](ScriptedWindow* w) { EXPECT_EQ(w->GetItemText(IDC_ADDRESS_EDIT), "127.0.0.7"); });
        // Ping Server is pressed only in the unticked pass, since with the box ticked it would
        // start a polling run. That is why two queries are expected unticked and one ticked.
        if (!ticked)
            m_toolkit.Click(IDC_PING_SERVER);
        m_app.m_pMainWnd = &dlg;
        dlg.DoModal();
        m_app.m_pMainWnd = nullptr;
        // Parentheses, not braces: this is a count and a value, so one or two copies of the
        // address.
        const std::vector<std::string> expected(ticked ? 1 : 2, "127.0.0.7");
        EXPECT_EQ(m_net.queried, expected);
        EXPECT_EQ(fieldAtQuery, expected) << "the field shows the address before each check";
        EXPECT_TRUE(m_toolkit.Boxes().empty()) << "no No IP Address Entered";
    }
}

TEST_F(MainWindowSeamTest, ARowMissingFromAnOlderListIsFoundAfterReadingTheListAgain) {
    FromBrowser([this](BrowserHost& host, ScriptedWindow& w) {
        m_dir.Write("address.ini", EntryLine(0, "127.0.0.5", "Home", false, "\n") +
                                       EntryLine(4, "127.0.0.9", "New", false, "\n"));
        host.UseAddress("127.0.0.9");
        // The old list had two entries as well, so the size alone shows only that nothing was
        // appended; the address in the field proves the new file was read.
        EXPECT_EQ(w.Item(IDC_ADDRESS_LIST).list.size(), 2u);
        EXPECT_EQ(w.GetItemText(IDC_ADDRESS_EDIT), "127.0.0.9");
        // This address is not in the file either. Reading the list again does not help, the status
        // line says so, and no query is sent.
        host.UseAddress("127.0.0.99");
        EXPECT_EQ(w.StatusText(), "Not in the list: 127.0.0.99");
    });
    Run();
    EXPECT_EQ(m_net.queried, (std::vector<std::string>{"127.0.0.9"}));
}

TEST_F(MainWindowSeamTest, DuringAPollingRunTheBrowserIsToldAndARowDoesNothing) {
    std::vector<bool> polling;
    m_net.reply = [&](const CString&, int) {
        polling.push_back(m_log.host && m_log.host->PollingRun());
        // Tried once, from inside the first query, when the run is certainly under way. The
        // address is in no list, so any query for it could only come from this call.
        if (m_log.host && polling.size() == 1)
            m_log.host->UseAddress("127.0.0.99");
        return CString("NULL");
    };
    m_dlg.m_dlgSettings.m_nPollPasses = 5;
    // The browser is opened before the run starts, so that its host is already there at the first
    // query.
    m_toolkit.Menu(ID_SERVER_BROWSER);
    m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
    m_toolkit.Click(IDC_PING_SERVER);
    ScriptedWindow* w = Run();
    // Needed because all_of is true for an empty range, and a run that never queried would pass.
    ASSERT_FALSE(polling.empty());
    EXPECT_TRUE(std::all_of(polling.begin(), polling.end(), [](bool b) { return b; }));
    EXPECT_EQ(std::count(m_net.queried.begin(), m_net.queried.end(), "127.0.0.99"), 0);
    EXPECT_EQ(w->BroughtToFront(), 0);
    EXPECT_FALSE(m_log.host->PollingRun()) << "the run is over";
}

TEST_F(MainWindowSeamTest, AfterAnEditTheListIsReadAgainFromTheFile) {
    FromBrowser([this](BrowserHost& host, ScriptedWindow& w) {
        ASSERT_EQ(w.Item(IDC_ADDRESS_LIST).list.size(), 2u);
        m_dir.Write("address.ini", EntryLine(1, "127.0.0.6", "Only", false, "\n"));
        host.ListChanged();
        ASSERT_EQ(w.Item(IDC_ADDRESS_LIST).list.size(), 1u);
        EXPECT_EQ(AddressFromEntry(w.Item(IDC_ADDRESS_LIST).list[0].c_str()), "127.0.0.6");
        // Slot 0 was filled at start-up. Reading again has to empty the slots that the new file no
        // longer uses, not just fill those it has.
        EXPECT_TRUE(m_dlg.m_strEntry0.IsEmpty());
        EXPECT_EQ(AddressFromEntry(m_dlg.m_strEntry1), "127.0.0.6");
        EXPECT_EQ(m_dlg.m_nEntryCount, 1);
        EXPECT_TRUE(m_toolkit.Boxes().empty());
    });
    Run();
}

TEST_F(MainWindowSeamTest, AFailedReReadGivesTheStartUpBoxAndAnEmptyList) {
    FromBrowser([this](BrowserHost& host, ScriptedWindow& w) {
        // The file is removed after the list was loaded, so two good entries are there to be
        // cleared when the read fails.
        std::filesystem::remove(m_dir.Path() / "address.ini");
        host.ListChanged();
        EXPECT_TRUE(w.Item(IDC_ADDRESS_LIST).list.empty());
        EXPECT_EQ(m_dlg.m_nEntryCount, 0);
        ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
        EXPECT_EQ(m_toolkit.Boxes()[0].caption, "ERROR!");
        const std::string& text = m_toolkit.Boxes()[0].text;
        // Only the first line of the box is compared; whatever follows the line break is left
        // open.
        EXPECT_EQ(text.substr(0, text.find('\n')), "There was an error opening the file: address.ini.");
    });
    Run();
}

TEST_F(MainWindowSeamTest, AServerThatComesUpAlertsTheDesktopWhileTheMainWindowIsInactive) {
    FromBrowser([](BrowserHost& host, ScriptedWindow& w) {
        BrowserRow row;
        row.address = "127.0.0.7";
        row.replyTexts[0] = "Work Host";
        // Alerts add up in the window, so the single one found after the second call also shows
        // that this first call raised none.
        w.SetActive(true);
        host.ServerCameUp(row);
        EXPECT_TRUE(w.Alerts().empty()) << "no alert while the user looks at the main window";
        w.SetActive(false);
        host.ServerCameUp(row);
        ASSERT_EQ(w.Alerts().size(), 1u);
        EXPECT_EQ(w.Alerts()[0].summary, "KRL server found");
        EXPECT_EQ(w.Alerts()[0].body, "Work Host at 127.0.0.7");
    });
    Run();
}
