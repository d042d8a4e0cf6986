// Checking one server: the Ping Server button, a double-click on the list, and the echo step.
#include <string>

#include "app/ServerFinderDlg.h"
#include "app/SlotWait.h"
#include "platform/core/Translation.h"
#include "query/ServerAddressException.h"
#include "query/StatusQuery.h"
#include "resources/ResourceIds.h"
#include "serverlist/AddressFile.h"
#include "serverlist/ListServers.h"

namespace {
constexpr const char* kNoAddressText = PITLARK_TEXT("Window", "No IP Address Entered");
constexpr const char* kNotDetectedText = PITLARK_TEXT("Window", "KRL Server not detected");
// The same with a full stop, as Ping Server words it.
constexpr const char* kNotDetectedLine = PITLARK_TEXT("Window", "KRL Server not detected.");
constexpr int kProgressMax = 100;

CString FoundText(const CString& address) {
    return FillText(TranslateText("Window", "KRL server found at: %1"), {address.str()});
}
} // namespace

BOOL CServerFinderDlg::MeasurePingTime() {
    UpdateData(TRUE);
    DWORD roundTrip = 0;
    if (!Network().Ping(m_strAddress, roundTrip))
        return FALSE;
    m_strPingTime.Format("%d", static_cast<int>(roundTrip));
    UpdateData(FALSE);
    return TRUE;
}

void CServerFinderDlg::ShowProgress(int pos) {
    m_nProgress = pos;
    GetDlgItem(IDC_PROGRESS)->SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos), 0);
}

void CServerFinderDlg::StartProgress() {
    GetDlgItem(IDC_PROGRESS)->SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, kProgressMax));
}

void CServerFinderDlg::OnPingServer() {
    if (m_bChecking)
        return; // a check is waiting for its reply: one at a time
    if (m_bPollContinuously) {
        GetDlgItem(IDC_PING_SERVER)->EnableWindow(FALSE);
        PollAddressList();
        return;
    }
    RunCheck(&CServerFinderDlg::PingServerCheck);
}

void CServerFinderDlg::OnDblclkAddressList() {
    if (m_bChecking)
        return;
    RunCheck(&CServerFinderDlg::ListEntryCheck);
}

void CServerFinderDlg::RunCheck(void (CServerFinderDlg::*steps)()) {
    m_bChecking = true;
    m_bCheckCanceled = false;
    // Nested in a polling run, the run's Cancel is enabled already and stays so after the check.
    const bool ownCancel = !m_bPolling;
    if (ownCancel)
        GetDlgItem(IDC_CANCEL_POLLING)->EnableWindow(TRUE);
    const auto finish = [&] {
        m_bChecking = false;
        if (ownCancel)
            GetDlgItem(IDC_CANCEL_POLLING)->EnableWindow(FALSE);
        if (m_bCloseAfterRun && !m_bPolling) {
            m_bCloseAfterRun = false;
            SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    };
    try {
        (this->*steps)();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

CString CServerFinderDlg::QueryInCheck() {
    // The reply wait dispatches as a run's does, so that Cancel and closing act within it.
    auto wait = [this](int seconds, const std::function<bool(UINT)>& readable) {
        return WaitForReply(seconds, readable, [this] { return m_bCheckCanceled; });
    };
    const CString address = m_strAddress;
    try {
        const CString result = QueryServer(wait);
        // A repaint or typing during the wait may have changed the field: the check goes on with,
        // and tells of, the server it asked.
        if (m_strAddress != address) {
            m_strAddress = address;
            UpdateData(FALSE);
        }
        return result;
    } catch (const CServerAddressException& e) {
        m_statusBar.SetWindowText(e.Headline());
        ShowProgress(0);
        throw;
    } catch (const CException& e) {
        // The box tells the whole message; the status line has room for its first line.
        const std::string text = e.ErrorText().str();
        m_statusBar.SetWindowText(CString(text.substr(0, text.find('\n')).c_str()) + ": " + address);
        ShowProgress(0);
        throw;
    }
}

bool CServerFinderDlg::CheckCanceled() {
    if (!m_bCheckCanceled)
        return false;
    m_statusBar.SetWindowText(kCanceledStatusText);
    ShowProgress(0);
    return true;
}

void CServerFinderDlg::PingServerCheck() {
    ClearResults();
    m_bCanceled = 0;
    StartProgress();
    ShowProgress(25);
    if (m_strAddress.IsEmpty()) {
        MessageBox(kNoAddressText);
        m_statusBar.SetWindowText(kNoAddressText);
        ShowProgress(0);
        return;
    }
    const CString result = QueryInCheck();
    if (CheckCanceled())
        return;
    ShowProgress(50);
    if (result == kNoReplyText) {
        ShowProgress(0);
        m_statusBar.SetWindowText(kNotDetectedLine);
        return;
    }
    ShowProgress(75);
    DecodeReply(result);
    if (!MeasurePingTime()) {
        ShowProgress(90);
        MeasurePingTime();
    }
    m_statusBar.SetWindowText(FoundText(m_strAddress));
    ShowProgress(0);
}

void CServerFinderDlg::ListEntryCheck() {
    InvalidateRect(nullptr, TRUE);
    UpdateAddressFromSelection();
    ClearResults();
    StartProgress();
    ShowProgress(25);
    // An entry the list itself says gives nothing to query is refused with the list's reason.
    const int selected = m_listAddresses.GetCurSel();
    if (selected != LB_ERR) {
        CString entry;
        m_listAddresses.GetText(selected, entry);
        if (std::string problem = EntryAddressProblem(AddressFromEntry(entry).str()); !problem.empty()) {
            // The status line has room for the reason alone; the box names the text too.
            m_statusBar.SetWindowText(problem.c_str());
            const CServerAddressException refused(m_strAddress, std::move(problem));
            ShowProgress(0);
            throw refused;
        }
    }
    const CString result = QueryInCheck();
    if (CheckCanceled())
        return;
    if (result == kNoReplyText) {
        m_statusBar.SetWindowText(kNotDetectedText);
        ShowProgress(0);
        return;
    }
    m_statusBar.SetWindowText(FoundText(m_strAddress));
    ShowProgress(50);
    DecodeReply(result);
    ShowProgress(75);
    if (!MeasurePingTime()) {
        ShowProgress(95);
        MeasurePingTime();
    }
    ShowProgress(0);
}
