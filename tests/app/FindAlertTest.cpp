// The desktop's attention for a find: asked for at the moment a polling run finds a server and
// before the notice opens, only while the window is in the background, and never for a single check.
#include <gtest/gtest.h>

#include "app/ServerFinderDlg.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScriptedNetwork.h"

namespace {

std::string Line(int n, const std::string& address) {
    return "entry" + std::to_string(n) + "=            " + (address + std::string(17, ' ')).substr(0, 17) +
           std::string(36, ' ') + std::to_string(n) + "=Server            \r\n";
}

class FindAlertTest : public AppFixture {
protected:
    // Runs the window with entries .31 and .32, the second answering; poll or a single check.
    ScriptedWindow* Run(bool active, bool poll) {
        WriteAddressFile(Line(0, "127.0.0.31") + Line(1, "127.0.0.32"));
        CServerFinderDlg dlg(m_net);
        dlg.m_dlgSettings.m_nPollPasses = 5;
        m_net.reply = [](const CString& address, int) {
            return address == "127.0.0.32" ? CString("a\x01"
                                                     "b\x01"
                                                     "Night Club\x01"
                                                     "Monza\x01"
                                                     "x\x01"
                                                     "8")
                                           : CString("NULL");
        };
        m_toolkit.Do([active](ScriptedWindow* w) { w->SetActive(active); });
        if (poll) {
            m_toolkit.Click(IDC_POLL_CONTINUOUSLY);
            m_toolkit.AnswerNextBox(IDNO);
        } else {
            m_toolkit.Type(IDC_ADDRESS_EDIT, "127.0.0.32");
        }
        m_toolkit.Click(IDC_PING_SERVER);
        m_toolkit.ClickOnOpen(IDD_SERVER_FOUND, IDC_OK_BUTTON);
        m_toolkit.PressEscape();
        dlg.DoModal();
        return m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    }
    ScriptedNetwork m_net;
};

TEST_F(FindAlertTest, AFindInTheBackgroundAlertsBeforeTheNoticeOpens) {
    ScriptedWindow* w = Run(false, true);
    ASSERT_EQ(w->Alerts().size(), 1u);
    EXPECT_EQ(w->Alerts()[0].summary, "KRL server found");
    EXPECT_EQ(w->Alerts()[0].body, "Night Club at 127.0.0.32");
    // Only the main window had opened: the notice came after.
    EXPECT_EQ(w->Alerts()[0].modalRunsBefore, 1u);
    EXPECT_EQ(m_toolkit.ModalRuns(), (std::vector<int>{IDD_SERVERFINDER_DIALOG, IDD_SERVER_FOUND}));
}

TEST_F(FindAlertTest, NoAlertWhileTheWindowIsActiveOrForASingleCheck) {
    EXPECT_TRUE(Run(true, true)->Alerts().empty());
    EXPECT_EQ(m_toolkit.ModalRuns().back(), IDD_SERVER_FOUND); // the notice still comes
    ScriptedWindow* single = Run(false, false);
    EXPECT_EQ(single->GetItemText(IDC_HOST), "Night Club"); // it did find the server
    EXPECT_TRUE(single->Alerts().empty());
}

} // namespace
