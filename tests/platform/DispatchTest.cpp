// The class library's dispatch: map lookup, default handling, transfers, and escaped exceptions.
#include <gtest/gtest.h>

#include "platform/scripted/ScriptedToolkit.h"
#include "platform/windowing/CDialog.h"
#include "platform/windowing/DataExchange.h"
#include "resources/PitlarkResources.h"
#include "resources/ResourceIds.h"

namespace {

class Failure : public CException {
public:
    explicit Failure(const char* text) : m_text(text) {}
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT*) const override {
        std::snprintf(buffer, maxChars, "%s", m_text);
        return TRUE;
    }
    const char* m_text;
};

// A settings-template dialog that counts notifications and can fail on demand.
class ProbeDlg : public CDialog {
public:
    ProbeDlg() : CDialog(IDD_SETTINGS) {}
    void OnChange() { ++m_changes; }
    void OnButton() {
        ++m_clicks;
        if (m_throw)
            throw Failure("Probe error #42");
    }
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_QUERY_TIMEOUT, m_value);
        DDX_Text(dx, IDC_POLL_PASSES, m_text);
    }
    int m_changes = 0, m_clicks = 0, m_value = 3;
    CString m_text = "text";
    bool m_throw = false;
    DECLARE_MESSAGE_MAP()
};

const AFX_MSGMAP_ENTRY kProbeEntries[] = {
    OnNotify<&ProbeDlg::OnChange>(EN_CHANGE, IDC_QUERY_TIMEOUT, "OnChange"),
    OnNotify<&ProbeDlg::OnChange>(EN_CHANGE, IDC_POLL_PASSES, "OnChange"),
    OnNotify<&ProbeDlg::OnButton>(BN_CLICKED, IDC_OK_BUTTON, "OnButton"),
};
IMPLEMENT_MESSAGE_MAP(ProbeDlg, CDialog, kProbeEntries)

class DispatchTest : public ::testing::Test {
protected:
    DispatchTest() { AfxSetResources(&PitlarkResources()); }
    ScriptedToolkit m_toolkit;
    ProbeDlg m_dlg;
};

TEST_F(DispatchTest, NotificationsRaisedByATransferAreNotDelivered) {
    m_toolkit.Do([this](ScriptedWindow*) {
        m_dlg.m_value = 9;
        m_dlg.m_text = "changed";
        m_dlg.UpdateData(FALSE);
    });
    m_toolkit.Type(IDC_QUERY_TIMEOUT, "5");
    m_toolkit.Do([this](ScriptedWindow* w) { w->SetItemText(IDC_POLL_PASSES, "set outside a transfer"); });
    m_dlg.DoModal();
    // The initial transfer and the later one raised none; the typing and the plain set did.
    EXPECT_EQ(m_dlg.m_changes, 2);
    EXPECT_EQ(m_toolkit.Window(IDD_SETTINGS)->GetItemText(IDC_QUERY_TIMEOUT), "5");
}

TEST_F(DispatchTest, AnExceptionEscapingAHandlerIsShownAndTheWindowGoesOn) {
    m_dlg.m_throw = true;
    m_toolkit.Click(IDC_OK_BUTTON);
    m_toolkit.Click(IDC_OK_BUTTON);
    m_toolkit.PressEscape();
    EXPECT_EQ(m_dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_dlg.m_clicks, 2);
    ASSERT_EQ(m_toolkit.Boxes().size(), 2u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "Probe error #42");
    EXPECT_EQ(m_toolkit.Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 0);
}

TEST_F(DispatchTest, AFailedIntegerTransferReportsStopsAndKeepsTheValue) {
    bool ok = true;
    m_toolkit.Do([&](ScriptedWindow* w) {
        w->SetItemText(IDC_QUERY_TIMEOUT, "12abc");
        w->SetItemText(IDC_POLL_PASSES, "not read");
        ok = m_dlg.UpdateData(TRUE);
    });
    m_dlg.DoModal();
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_dlg.m_value, 3);
    EXPECT_EQ(m_dlg.m_text, "text"); // the transfer stopped at the failing field
    ASSERT_EQ(m_toolkit.Boxes().size(), 1u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "Please enter an integer.");
}

TEST(DialogInteger, ReadsBlanksSignAndDigitsWithinRange) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {{"6", true, 6},           {" 7 ", true, 7},  {"-5", true, -5},
                          {"+8", true, 8},          {"", false, 0},    {" ", false, 0},
                          {"7x", false, 0},         {"x7", false, 0},  {"2147483647", true, 2147483647},
                          {"2147483648", false, 0}, {"- 5", false, 0}, {"0x10", false, 0}};
    for (const auto& c : cases) {
        int v = 0;
        EXPECT_EQ(ParseDialogInteger(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(RuntimeClass, CreatesRegisteredClassesByName) {
    EXPECT_EQ(CRuntimeClass::FromName("CException"), RUNTIME_CLASS(CException));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    Failure f("x");
    EXPECT_TRUE(f.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(f.IsKindOf(RUNTIME_CLASS(CException)));
}

} // namespace
