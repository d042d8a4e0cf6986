// About and Help, from the menu and from the system menu; the server-found notice.
#include <gtest/gtest.h>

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
