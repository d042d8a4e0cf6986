#include "app/ServerFinderDlg.h"

#include "dialogs/AboutDlg.h"
#include "platform/windowing/PumpMessage.h"
#include "resources/ResourceIds.h"

namespace {
const AFX_MSGMAP_ENTRY kEntries[] = {
    OnMessage<&CServerFinderDlg::OnSysCommand>(WM_SYSCOMMAND, "OnSysCommand"),
    OnMessage<&CServerFinderDlg::OnPaint>(WM_PAINT, "OnPaint"),
    OnMessage<&CServerFinderDlg::OnQueryDragIcon>(WM_QUERYDRAGICON, "OnQueryDragIcon"),
    OnNotify<&CServerFinderDlg::OnPingServer>(BN_CLICKED, IDC_PING_SERVER, "OnPingServer"),
    OnNotify<&CServerFinderDlg::OnDblclkAddressList>(LBN_DBLCLK, IDC_ADDRESS_LIST, "OnDblclkAddressList"),
    OnNotify<&CServerFinderDlg::OnChangeAddressEdit>(EN_CHANGE, IDC_ADDRESS_EDIT, "OnChangeAddressEdit"),
    OnCommand<&CServerFinderDlg::OnSettings>(ID_SETTINGS, "OnSettings"),
    OnNotify<&CServerFinderDlg::OnPollContinuously>(BN_CLICKED, IDC_POLL_CONTINUOUSLY, "OnPollContinuously"),
    OnNotify<&CServerFinderDlg::OnCancelPolling>(BN_CLICKED, IDC_CANCEL_POLLING, "OnCancelPolling"),
    OnNotify<&CServerFinderDlg::OnSelchangeAddressList>(LBN_SELCHANGE, IDC_ADDRESS_LIST,
                                                        "OnSelchangeAddressList"),
    OnCommand<&CServerFinderDlg::OnHelpCommand>(ID_HELP_COMMAND, "OnHelpCommand"),
    OnMessage<&CServerFinderDlg::OnTimer>(WM_TIMER, "OnTimer"),
    OnCommand<&CServerFinderDlg::OnAbout>(ID_ABOUT, "OnAbout"),
    OnCommand<&CServerFinderDlg::OnServerBrowser>(ID_SERVER_BROWSER, "OnServerBrowser"),
};

constexpr UINT kTimerId = 1;
constexpr UINT kTimerPeriodMs = 100;
} // namespace

IMPLEMENT_MESSAGE_MAP(CServerFinderDlg, CDialog, kEntries)

CServerFinderDlg::CServerFinderDlg(ServerNetwork& network, BrowserWindowFactory browserWindow, CWnd* parent)
    : CDialog(IDD_SERVERFINDER_DIALOG, parent), m_dlgSettings(nullptr), m_dlgServerFound(nullptr),
      m_hIcon(Toolkit::Instance().LoadIcon(IDR_MAINFRAME)), m_network(network),
      m_browserWindow(std::move(browserWindow)) {}

CString& CServerFinderDlg::EntryString(int n) {
    CString* const entries[] = {&m_strEntry0,  &m_strEntry1,  &m_strEntry2,  &m_strEntry3,  &m_strEntry4,
                                &m_strEntry5,  &m_strEntry6,  &m_strEntry7,  &m_strEntry8,  &m_strEntry9,
                                &m_strEntry10, &m_strEntry11, &m_strEntry12, &m_strEntry13, &m_strEntry14,
                                &m_strEntry15, &m_strEntry16, &m_strEntry17, &m_strEntry18, &m_strEntry19};
    return *entries[n];
}

void CServerFinderDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ADDRESS_LIST, m_listAddresses);
    DDX_Text(dx, IDC_HOST, m_strHost);
    DDX_Text(dx, IDC_ADDRESS_EDIT, m_strAddress);
    DDX_Text(dx, IDC_PING_TIME, m_strPingTime);
    DDX_Text(dx, IDC_PLAYERS, m_strPlayers);
    DDX_Text(dx, IDC_RACE_TYPE, m_strRaceType);
    DDX_Text(dx, IDC_SESSION, m_strSession);
    DDX_Text(dx, IDC_TIME_LEFT, m_strTimeLeft);
    DDX_Text(dx, IDC_TRACK, m_strTrack);
    DDX_Check(dx, IDC_POLL_CONTINUOUSLY, m_bPollContinuously);
}

BOOL CServerFinderDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* sysMenu = GetSystemMenu(FALSE)) {
        CString about;
        about.LoadString(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            sysMenu->AppendMenu(MF_SEPARATOR);
            sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    GetDlgItem(IDC_CANCEL_POLLING)->EnableWindow(FALSE);
    LoadAddressList();
    m_bCanceled = 0;

    m_statusBar.Create(WS_CHILD | WS_VISIBLE | CCS_BOTTOM, RECT{0, 0, 100, 20}, this, 0);
    m_statusBar.SetWindowText(kStatusIdleText);
    SetTimer(kTimerId, kTimerPeriodMs);
    return TRUE;
}

void CServerFinderDlg::OnSysCommand(UINT id, LPARAM param) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else if ((id & 0xFFF0) == SC_CLOSE && (m_bPolling || m_bChecking)) {
        // Closing during a run or a check ends it at its next dispatch point; the window closes after.
        m_bCloseAfterRun = true;
        OnCancelPolling();
    } else {
        CDialog::OnSysCommand(id, param);
    }
}

void CServerFinderDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        RECT rect;
        GetClientRect(&rect);
        const int x = (rect.right - rect.left - cxIcon + 1) / 2;
        const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        UpdateAddressFromSelection();
        CDialog::OnPaint();
    }
}

HICON CServerFinderDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CServerFinderDlg::OnChangeAddressEdit() {
    UpdateData(TRUE);
}

void CServerFinderDlg::OnTimer(UINT id) {
    CheckHelpViewer();
    PumpOneMessage();
    CDialog::OnTimer(id);
}
