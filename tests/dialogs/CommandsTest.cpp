// About and Help, from the menu and from the system menu; the server-found notice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/ServerFinderDlg.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"

namespace {

class CommandsTest : public AppFixture {
protected:
    CommandsTest() { WriteAddressFile(""); }
    void RunMain() {
        CServerFinderDlg main;
        m_app.m_pMainWnd = &main;
        main.DoModal();
        m_app.m_pMainWnd = nullptr;
    }
};

TEST_F(CommandsTest, AboutComesUpFromTheMenuAndEndsWithOkOrEscape) {
    m_toolkit.Menu(ID_ABOUT);
    m_toolkit.Do([](ScriptedWindow* w) {
        EXPECT_EQ(w->TemplateId(), IDD_ABOUTBOX);
        EXPECT_EQ(w->Title(), "About Pitlark");
    });
    m_toolkit.PressEnter();
    m_toolkit.Menu(ID_ABOUT);
    m_toolkit.PressEscape();
    m_toolkit.PressEscape(); // ends the main window
    RunMain();
    EXPECT_EQ(m_toolkit.ModalRuns(), (std::vector<int>{IDD_SERVERFINDER_DIALOG, IDD_ABOUTBOX, IDD_ABOUTBOX}));
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 0);
}

TEST_F(CommandsTest, HelpOpensTheProgramsOwnPageInTheViewer) {
    std::vector<std::string> opened;
    SetViewerHook([&](const std::string& path) {
        opened.push_back(path);
        return 0;
    });
    m_toolkit.Menu(ID_HELP_COMMAND);
    m_toolkit.PressEscape();
    RunMain();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(opened[0])) << opened[0];
    EXPECT_NE(opened[0].find("pitlark-help.html"), std::string::npos);
}

// Whether the process whose id the file holds has ended: gone, or a zombie waiting to be collected.
bool Ended(const std::filesystem::path& pidFile) {
    std::string pid;
    std::ifstream(pidFile) >> pid;
    if (pid.empty())
        return false;
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// PATH holding only the test's folder, with an opener there when one is given.
class OpenerOnPath {
public:
    OpenerOnPath(const std::filesystem::path& folder, const std::string& script) {
        const char* path = std::getenv("PATH");
        m_saved = path ? path : "";
        if (!script.empty()) {
            const std::filesystem::path opener = folder / "xdg-open";
            std::ofstream(opener) << "#!/bin/sh\nPATH=/bin:/usr/bin\n" << script << "\n";
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        }
        ::setenv("PATH", folder.c_str(), 1);
        SetViewerHook({});
    }
    ~OpenerOnPath() { ::setenv("PATH", m_saved.c_str(), 1); }

private:
    std::string m_saved;
};

// With no opener installed, the page shows in the program's own window, and no box comes.
TEST_F(CommandsTest, HelpWithoutAnOpenerShowsThePageInTheProgramsOwnWindow) {
    OpenerOnPath path(m_dir.Path(), "");
    m_toolkit.Menu(ID_HELP_COMMAND);
    m_toolkit.PressEscape();
    RunMain();
    EXPECT_TRUE(m_toolkit.Boxes().empty());
    ASSERT_EQ(m_toolkit.Documents().size(), 1u);
    EXPECT_NE(m_toolkit.Documents()[0].first.find("pitlark-help.html"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(m_toolkit.Documents()[0].first));
    EXPECT_EQ(m_toolkit.Documents()[0].second, "KRL Pitlark help");
}

// Help returns at once while the opener runs; at the window's first tick after the opener failed
// the page shows in the program's own window, without a box.
TEST_F(CommandsTest, HelpDoesNotWaitForTheOpenerAndShowsThePageWhenItFails) {
    // The opener runs until the test lets it fail; it writes "ended" as it goes. One that gives up
    // waiting (a Help that waited for it) ends with 9.
    const std::filesystem::path release = m_dir.Path() / "release", ended = m_dir.Path() / "ended";
    const std::filesystem::path pid = m_dir.Path() / "pid";
    OpenerOnPath path(m_dir.Path(),
                      "echo $$ >'" + pid.string() + "'\ni=0; while [ ! -e '" + release.string() +
                          "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
                          "echo >'" +
                          ended.string() + "'\n[ -e '" + release.string() + "' ] || exit 9\nexit 4");
    m_toolkit.Menu(ID_HELP_COMMAND);
    m_toolkit.Do([&](ScriptedWindow*) {
        EXPECT_FALSE(std::filesystem::exists(ended)) << "Help waited for the opener";
        m_toolkit.Tick();
    });
    m_toolkit.Do([&](ScriptedWindow*) {
        EXPECT_TRUE(m_toolkit.Boxes().empty()) << "the opener is still running";
        std::ofstream(release).put('\n');
        // Then its end: "ended" written, and the process gone from the running ones (a zombie
        // until the window's tick collects it).
        for (int i = 0; i < 1000 && !(std::filesystem::exists(ended) && Ended(pid)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_toolkit.Tick();
        m_toolkit.PressEscape();
    });
    RunMain();
    EXPECT_TRUE(m_toolkit.Boxes().empty());
    ASSERT_EQ(m_toolkit.Documents().size(), 1u);
    EXPECT_NE(m_toolkit.Documents()[0].first.find("pitlark-help.html"), std::string::npos);
}

// An opener that ends with a failure status (3: the desktop has no program for the page) leaves
// the page to the program's own window; one that succeeds does not.
TEST_F(CommandsTest, HelpWhoseOpenerFailsShowsThePageInTheProgramsOwnWindow) {
    for (const int status : {0, 1, 3, 4}) {
        SCOPED_TRACE(status);
        ScriptedToolkit toolkit;
        SetViewerHook([status](const std::string&) { return status; });
        toolkit.Menu(ID_HELP_COMMAND);
        toolkit.PressEscape();
        RunMain();
        SetViewerHook({});
        EXPECT_TRUE(toolkit.Boxes().empty());
        ASSERT_EQ(toolkit.Documents().size(), status == 0 ? 0u : 1u);
        if (status != 0) {
            EXPECT_TRUE(std::filesystem::exists(toolkit.Documents()[0].first));
            EXPECT_EQ(toolkit.Documents()[0].second, "KRL Pitlark help");
        }
    }
}

TEST_F(CommandsTest, ServerFoundNoticeClosesWithItsButtonEnterAndEscape) {
    CServerFoundDlg notice;
    m_toolkit.Click(IDC_OK_BUTTON);
    EXPECT_EQ(notice.DoModal(), IDOK);
    m_toolkit.PressEnter();
    EXPECT_EQ(notice.DoModal(), IDOK);
    m_toolkit.PressEscape();
    EXPECT_EQ(notice.DoModal(), IDCANCEL);
    m_toolkit.CloseBox(); // it has no close box: nothing happens until the script runs out
    notice.DoModal();
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 1);
    EXPECT_FALSE(m_toolkit.Window(IDD_SERVER_FOUND)->HasSystemMenu());
}

} // namespace
