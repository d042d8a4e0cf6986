// The settings dialog: values taken at every change, the range check, and what each way out keeps.
#include <gtest/gtest.h>

#include "app/ServerFinderDlg.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"

namespace {

class SettingsTest : public AppFixture {
protected:
    int RangeBoxes() const {
        int n = 0;
        for (const auto& b : m_toolkit.Boxes()) {
            if (b.caption == "Range Settings Error") {
                EXPECT_EQ(b.text, "Please enter a value\nin the specified range");
                EXPECT_EQ(b.type, MB_OK | MB_ICONEXCLAMATION);
                EXPECT_EQ(b.ownerTemplate, IDD_SETTINGS);
                ++n;
            }
        }
        return n;
    }
    CSettingsDlg m_dlg;
};

struct RangeCase {
    const char* timeout;
    const char* passes;
    bool accepted;
};

class SettingsRangeTest : public SettingsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRangeTest, OkButtonAcceptsOnlyValuesInRange) {
    const RangeCase& c = GetParam();
    m_toolkit.Type(IDC_QUERY_TIMEOUT, c.timeout);
    m_toolkit.Type(IDC_POLL_PASSES, c.passes);
    m_toolkit.Click(IDC_OK_BUTTON);
    int result = m_dlg.DoModal();
    if (c.accepted) {
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(RangeBoxes(), 0);
        EXPECT_EQ(m_dlg.m_nQueryTimeout, std::atoi(c.timeout));
        EXPECT_EQ(m_dlg.m_nPollPasses, std::atoi(c.passes));
        EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 0);
    } else {
        // One box however many values are wrong; the dialog stays open until the script's Escape,
        // which puts the opening values back.
        EXPECT_EQ(RangeBoxes(), 1);
        EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 1);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(m_dlg.m_nQueryTimeout, 6);
        EXPECT_EQ(m_dlg.m_nPollPasses, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, SettingsRangeTest,
                         ::testing::Values(RangeCase{"5", "5", true}, RangeCase{"10", "60", true},
                                           RangeCase{"5", "10", true}, RangeCase{"5", "60", true},
                                           RangeCase{"4", "10", false}, RangeCase{"11", "10", false},
                                           RangeCase{"6", "4", false}, RangeCase{"6", "61", false},
                                           RangeCase{"0", "10", false}, RangeCase{"6", "0", false},
                                           RangeCase{"4", "61", false}, RangeCase{"-5", "10", false}));

TEST_F(SettingsTest, EnterRunsTheSameRangeCheck) {
    m_toolkit.Type(IDC_QUERY_TIMEOUT, "99");
    m_toolkit.PressEnter();
    m_toolkit.Do([](ScriptedWindow* w) { EXPECT_EQ(w->TemplateId(), IDD_SETTINGS); }); // still open
    m_toolkit.Type(IDC_QUERY_TIMEOUT, "7");
    m_toolkit.PressEnter();
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    EXPECT_EQ(RangeBoxes(), 1);
    EXPECT_EQ(m_dlg.m_nQueryTimeout, 7);
}

TEST_F(SettingsTest, EscapeAndCloseBoxPutBackTheOpeningValues) {
    for (bool closeBox : {false, true}) {
        m_toolkit.Type(IDC_QUERY_TIMEOUT, "99");
        m_toolkit.Type(IDC_POLL_PASSES, "1");
        m_toolkit.Do([this](ScriptedWindow*) { EXPECT_EQ(m_dlg.m_nQueryTimeout, 99); }); // taken at once
        if (closeBox)
            m_toolkit.CloseBox();
        else
            m_toolkit.PressEscape();
        EXPECT_EQ(m_dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(m_dlg.m_nQueryTimeout, 6);
        EXPECT_EQ(m_dlg.m_nPollPasses, 10);
    }
    EXPECT_EQ(m_toolkit.RunsEndedByExhaustion(), 0);
}

TEST_F(SettingsTest, ReopeningShowsTheLastValuesTaken) {
    m_toolkit.Type(IDC_QUERY_TIMEOUT, "8");
    m_toolkit.Type(IDC_POLL_PASSES, "25");
    m_toolkit.Click(IDC_OK_BUTTON);
    ASSERT_EQ(m_dlg.DoModal(), IDOK);
    std::string shown;
    m_toolkit.Do([&](ScriptedWindow* w) {
        shown = w->GetItemText(IDC_QUERY_TIMEOUT) + "/" + w->GetItemText(IDC_POLL_PASSES);
    });
    m_toolkit.PressEscape();
    m_dlg.DoModal();
    EXPECT_EQ(shown, "8/25");
    EXPECT_EQ(m_dlg.m_nQueryTimeout, 8);
}

TEST_F(SettingsTest, TextThatIsNoIntegerIsReportedAtOnceAndKeepsTheValue) {
    m_toolkit.Type(IDC_QUERY_TIMEOUT, "");
    m_toolkit.Type(IDC_QUERY_TIMEOUT, "7x");
    m_toolkit.Click(IDC_OK_BUTTON); // the values still pass; reading the field fails again
    m_toolkit.Do([](ScriptedWindow* w) { EXPECT_EQ(w->Focus(), IDC_QUERY_TIMEOUT); });
    m_toolkit.Type(IDC_QUERY_TIMEOUT, " 9 ");
    m_toolkit.Click(IDC_OK_BUTTON);
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    std::vector<std::string> texts;
    for (const auto& b : m_toolkit.Boxes())
        texts.push_back(b.text);
    EXPECT_EQ(texts, (std::vector<std::string>(3, "Please enter an integer.")));
    EXPECT_EQ(m_dlg.m_nQueryTimeout, 9);
}

TEST_F(SettingsTest, SettingsMenuOpensTheMainWindowsOwnDialog) {
    WriteAddressFile("");
    CServerFinderDlg main;
    m_app.m_pMainWnd = &main;
    m_toolkit.Menu(ID_SETTINGS);
    m_toolkit.Type(IDC_POLL_PASSES, "40");
    m_toolkit.Click(IDC_OK_BUTTON);
    m_toolkit.Menu(ID_SETTINGS);
    std::string shown;
    m_toolkit.Do([&](ScriptedWindow* w) { shown = w->GetItemText(IDC_POLL_PASSES); });
    m_toolkit.PressEscape();
    main.DoModal();
    m_app.m_pMainWnd = nullptr;
    EXPECT_EQ(shown, "40");
    EXPECT_EQ(main.m_dlgSettings.m_nPollPasses, 40);
}

} // namespace
