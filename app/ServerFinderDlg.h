#pragma once
// The main window: the address list, the address field, the result fields, progress and status.
// It owns all state of a running program.
#include <memory>

#include "app/ServerNetwork.h"
#include "browser/BrowserHost.h"
#include "dialogs/ServerFoundDlg.h"
#include "dialogs/SettingsDlg.h"
#include "platform/os/Process.h"
#include "platform/windowing/Controls.h"
#include "platform/windowing/DataExchange.h"

class CServerFinderDlg : public CDialog {
public:
    // network: what the window's checks go through; browserWindow: makes the server browser's window.
    explicit CServerFinderDlg(ServerNetwork& network = NoServerNetwork(),
                              BrowserWindowFactory browserWindow = {}, CWnd* parent = nullptr);
    ~CServerFinderDlg() override;

    // Polling position and counters
    LONG m_nEntryIndex = 0;
    LONG m_nPassCount = 0;
    CString m_strEntry10, m_strEntry9, m_strEntry11, m_strEntry12, m_strEntry13, m_strEntry14, m_strEntry15,
        m_strEntry16, m_strEntry17, m_strEntry18, m_strEntry19;
    CStatusBarCtrl m_statusBar;
    LONG m_nCurrentPass = 0;
    BOOL m_bStopPolling = FALSE;
    BYTE m_bCanceled = 0;
    LONG m_nEntryCount = 0;
    CString m_strEntry8, m_strEntry7, m_strEntry6, m_strEntry5, m_strEntry4, m_strEntry3, m_strEntry2,
        m_strEntry1, m_strEntry0;
    CSettingsDlg m_dlgSettings;
    CServerFoundDlg m_dlgServerFound;
    LONG m_nProgress = 0;
    CListBox m_listAddresses;
    CString m_strHost;
    CString m_strAddress;
    CString m_strPingTime;
    CString m_strPlayers;
    CString m_strRaceType;
    CString m_strSession;
    CString m_strTimeLeft;
    CString m_strTrack;
    BOOL m_bPollContinuously = FALSE;
    HICON m_hIcon;

    // Entry string n (0 to 19): m_strEntry0 … m_strEntry19.
    CString& EntryString(int n);

    BOOL OnInitDialog() override;

    // Message handlers, in the order of the message map
    void OnSysCommand(UINT id, LPARAM param);
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnPingServer();
    void OnDblclkAddressList();
    void OnChangeAddressEdit();
    void OnSettings();
    void OnPollContinuously();
    void OnCancelPolling();
    void OnSelchangeAddressList();
    void OnHelpCommand();
    void OnTimer(UINT id);
    void OnAbout();
    void OnServerBrowser();

    // Address list
    void LoadAddressList();
    void UpdateAddressFromSelection();

    // Status query and the result fields
    // wait, when set, is how the query waits for its reply (the polling run's dispatching wait).
    CString QueryServer(const ReplyWait& wait = {});
    void DecodeReply(CString reply);
    void ClearResults();
    BOOL MeasurePingTime();

    // Polling
    void PollAddressList();
    int AskFinishPolling();
    bool IsPolling() const { return m_bPolling; }

    // The server browser's commands on this window (ServerFinderDlgBrowser.cpp)
    void UseAddressFromBrowser(const CString& address);
    void ReloadAddressList();

    ServerNetwork& Network() { return m_network; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    // Moves the progress bar and keeps m_nProgress in step with it.
    void ShowProgress(int pos);
    void StartProgress();

    // QueryServer for one entry of a run: a failure shows in the status line with the address
    // and counts as no answer, so that one bad entry does not stop the run.
    CString QueryInRun(const CString& address);

    // One single check at a time: its reply wait dispatches, so Cancel is enabled meanwhile and
    // closing ends the check, then the window.
    void RunCheck(void (CServerFinderDlg::*steps)());
    void PingServerCheck();
    void ListEntryCheck();
    // QueryServer for a single check; a failure is told in the status line too, then thrown on.
    CString QueryInCheck();
    // After the query: true, with the status told, when Cancel ended the check.
    bool CheckCanceled();

    // Opens the help page in the program's own viewer once the desktop's opener has failed.
    void CheckHelpViewer();

    ServerNetwork& m_network;
    BrowserWindowFactory m_browserWindow;
    std::unique_ptr<ViewerRun> m_pHelpViewer; // the help page's opener while it runs
    std::string m_strHelpPage;
    bool m_bPolling = false;       // a run is in progress
    bool m_bCloseAfterRun = false; // the window was closed during the run or the check
    bool m_bChecking = false;      // a single check is in progress
    bool m_bCheckCanceled = false; // Cancel was pressed during it
    // The browser goes before the host it calls.
    std::unique_ptr<BrowserHost> m_pBrowserHost;
    std::unique_ptr<BrowserWindow> m_pBrowser;

    DECLARE_MESSAGE_MAP()
};

inline constexpr const char* kStatusIdleText = "KRL Pitlark";
// The status line after Cancel ended a check or a run.
inline constexpr const char* kCanceledStatusText = "CANCELED!";
