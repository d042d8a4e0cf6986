// About and Help, from the menu and from the system menu; the server-found notice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
    m_toolkit.PressEscape();  // ends the main window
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

// With no opener on the path, a box says that the page could not be opened and names its file.
TEST_F(CommandsTest, HelpWithoutAnOpenerSaysSoAndNamesThePage) {
    SetViewerHook({});
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    ::setenv("PATH", m_dir.Path().c_str(), 1);
    m_toolkit.Menu(ID_HELP_COMMAND);
    m_toolkit.PressEscape();
    RunMain();
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    const ScriptedBox& box = m_toolkit.Boxes()[0];
    EXPECT_EQ(box.caption, "Help");
    EXPECT_EQ(box.ownerTemplate, IDD_SERVERFINDER_DIALOG);
    EXPECT_EQ(box.text.rfind("The help page could not be opened: /", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("pitlark-help.html\n"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("xdg-open is not installed"), std::string::npos) << box.text;
}

TEST_F(CommandsTest, ServerFoundNoticeClosesWithItsButtonEnterAndEscape) {
    CServerFoundDlg notice;
    m_toolkit.Click(IDC_OK_BUTTON);
    EXPECT_EQ(notice.DoModal(), IDOK);
    m_toolkit.PressEnter();
    EXPECT_EQ(notice.DoModal(), IDOK);
    m_toolkit.PressEscape();
    EXPECT_EQ(notice.DoModal(), IDCANCEL);
    m_toolkit.CloseBox();  // it has no close box: nothing happens until the script runs out
    notice.DoModal();
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 1);
    EXPECT_FALSE(m_toolkit.Window(IDD_SERVER_FOUND)->HasSystemMenu());
}

}  // namespace
