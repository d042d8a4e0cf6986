// The result fields on the main window: cleared, filled one by one, and a failed query reported by
// the window's dispatch.
#include "app/ResultFields.h"
#include "app/ServerFinderDlg.h"
#include "query/StatusQuery.h"
#include "resources/ResourceIds.h"
#include "tests/query/QueryTestSupport.h"
#include "tests/support/AppFixture.h"
#include "tools/SimRunner.h"

namespace {
StatusText StatusLine(CWnd& window) {
    return [&window](const CString& text) { window.SetWindowText(text); };
}

// A window of the main template whose every showing of the members is recorded.
class CRecordingDlg : public CDialog {
public:
    CRecordingDlg() : CDialog(IDD_SERVERFINDER_DIALOG) {}
    CResultFields Fields() {
        return {*this,         m_strHost,    m_strTrack,    m_strPlayers,
                m_strRaceType, m_strSession, m_strTimeLeft, m_strPingTime};
    }
    void OnPing() { SendStatusQuery(m_strAddress, 1, StatusLine(m_statusBar)); }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_statusBar.Create(WS_CHILD | WS_VISIBLE | CCS_BOTTOM, RECT{0, 0, 100, 20}, this, 0);
        return TRUE;
    }

    CString m_strAddress, m_strHost, m_strTrack, m_strPlayers, m_strRaceType, m_strSession, m_strTimeLeft,
        m_strPingTime;
    CStatusBarCtrl m_statusBar;
    std::vector<std::vector<std::string>> m_shown;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_HOST, m_strHost);
        DDX_Text(dx, IDC_ADDRESS_EDIT, m_strAddress);
        DDX_Text(dx, IDC_PING_TIME, m_strPingTime);
        DDX_Text(dx, IDC_PLAYERS, m_strPlayers);
        DDX_Text(dx, IDC_RACE_TYPE, m_strRaceType);
        DDX_Text(dx, IDC_SESSION, m_strSession);
        DDX_Text(dx, IDC_TIME_LEFT, m_strTimeLeft);
        DDX_Text(dx, IDC_TRACK, m_strTrack);
        if (!dx->m_bSaveAndValidate)
            m_shown.push_back({m_strHost.str(), m_strTrack.str(), m_strPlayers.str(), m_strRaceType.str(),
                               m_strSession.str(), m_strTimeLeft.str(), m_strPingTime.str()});
    }
    DECLARE_MESSAGE_MAP()
};

const AFX_MSGMAP_ENTRY kRecordingMap[] = {
    OnNotify<&CRecordingDlg::OnPing>(BN_CLICKED, IDC_PING_SERVER, "OnPing")};
IMPLEMENT_MESSAGE_MAP(CRecordingDlg, CDialog, kRecordingMap)

class ResultFields : public AppFixture {
protected:
    void SetUp() override {
        ws::WSADATA data{};
        ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);
    }
    void TearDown() override { ws::WSACleanup(); }
};

TEST_F(ResultFields, DecodingReadsTheControlsClearsThenShowsFieldByField) {
    CRecordingDlg dlg;
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.9.9.9");
    m_toolkit.Do([&](ScriptedWindow* w) {
        w->SetItemText(IDC_PING_TIME, "17");
        w->SetItemText(IDC_HOST, "old host");
        dlg.m_shown.clear();
        ShowReply(dlg.Fields(), "a\x01"
                                "b\x01"
                                "Club\x01Monza\x01u\x01"
                                "3/8\x01u\x01"
                                "5\x01u\x01y\x01u\x01X120");
    });
    dlg.DoModal();
    EXPECT_EQ(dlg.m_strAddress, "127.9.9.9"); // the controls were read first
    const std::vector<std::vector<std::string>> expected = {
        {"", "", "", "", "", "", ""},
        {"Club", "", "", "", "", "", ""},
        {"Club", "Monza", "", "", "", "", ""},
        {"Club", "Monza", "3/8", "", "", "", ""},
        {"Club", "Monza", "3/8", "Grand Prix", "", "", ""},
        {"Club", "Monza", "3/8", "Grand Prix", "Practice", "", ""},
        {"Club", "Monza", "3/8", "Grand Prix", "Practice", "2 Mins", ""},
    };
    EXPECT_EQ(dlg.m_shown, expected);
    ScriptedWindow* w = m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    EXPECT_EQ(w->Item(IDC_HOST).text, "Club");
    EXPECT_EQ(w->Item(IDC_PING_TIME).text, "");
}

TEST_F(ResultFields, ASocketFailureReachesTheDispatchWhichReportsItAndGoesOn) {
    CRecordingDlg dlg;
    m_toolkit.Click(IDC_PING_SERVER); // empty address
    // The broadcast address of the loopback network: the layer's sockets may not send there.
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.255.255.255");
    m_toolkit.Do([&](ScriptedWindow*) { dlg.UpdateData(TRUE); });
    m_toolkit.Click(IDC_PING_SERVER);
    dlg.DoModal();
    ASSERT_EQ(m_toolkit.Boxes().size(), 2u);
    EXPECT_EQ(m_toolkit.Boxes()[0].text, "Not a server address: \"\"\nan address is empty");
    EXPECT_EQ(m_toolkit.Boxes()[1].text, "SendDatagram error #10013\nPermission denied");
    ScriptedWindow* w = m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    EXPECT_EQ(w->StatusHistory(), (std::vector<std::string>{"Looking for KRL Server at: 127.255.255.255"}));
}

TEST_F(ResultFields, MainWindowDecodesAQueriedReplyAndClearsIt) {
    SimOptions o;
    o.address = "127.3.3.1";
    o.host = "Club";
    o.track = "Imola";
    o.session = "n";
    o.timeLeftSeconds = "300";
    CSimRunner server(o);
    ASSERT_TRUE(server.IsOpen()) << server.Error();
    WriteAddressFile("");
    CServerFinderDlg dlg;
    std::string reply;
    m_toolkit.Type(IDC_ADDRESS_EDIT, "127.3.3.1");
    m_toolkit.Do([&](ScriptedWindow*) {
        reply =
            SendStatusQuery(dlg.m_strAddress, dlg.m_dlgSettings.m_nQueryTimeout, StatusLine(dlg.m_statusBar))
                .str();
        dlg.DecodeReply(reply.c_str());
    });
    m_app.m_pMainWnd = &dlg;
    dlg.DoModal();
    m_app.m_pMainWnd = nullptr;
    ScriptedWindow* w = m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    EXPECT_EQ(reply, BuildSimReply(o));
    EXPECT_EQ(w->StatusText(), "Looking for KRL Server at: 127.3.3.1");
    EXPECT_EQ(w->Item(IDC_HOST).text, "Club");
    EXPECT_EQ(w->Item(IDC_TRACK).text, "Imola");
    EXPECT_EQ(w->Item(IDC_PLAYERS).text, "3/8");
    EXPECT_EQ(w->Item(IDC_RACE_TYPE).text, "Grand Prix");
    EXPECT_EQ(w->Item(IDC_SESSION).text, "Choosing Track");
    EXPECT_EQ(w->Item(IDC_TIME_LEFT).text, "5 Mins");

    m_toolkit.Do([&](ScriptedWindow*) { dlg.ClearResults(); });
    dlg.DoModal();
    w = m_toolkit.Window(IDD_SERVERFINDER_DIALOG);
    for (int id :
         {IDC_HOST, IDC_TRACK, IDC_PLAYERS, IDC_RACE_TYPE, IDC_SESSION, IDC_TIME_LEFT, IDC_PING_TIME})
        EXPECT_EQ(w->Item(id).text, "") << id;
}

} // namespace
