// Checking one server: the Ping Server button, a double-click on the list, and the echo step.
#include "app/ServerFinderDlg.h"
#include "platform/core/Translation.h"
#include "query/StatusQuery.h"
#include "resources/ResourceIds.h"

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
    if (m_bPollContinuously) {
        GetDlgItem(IDC_PING_SERVER)->EnableWindow(FALSE);
        PollAddressList();
        return;
    }
    ClearResults();
    m_bCanceled = 0;
    StartProgress();
    ShowProgress(25);
    if (m_strAddress.IsEmpty()) {
        MessageBox(kNoAddressText);
        ShowProgress(0);
        return;
    }
    const CString result = QueryServer();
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

void CServerFinderDlg::OnDblclkAddressList() {
    InvalidateRect(nullptr, TRUE);
    UpdateAddressFromSelection();
    ClearResults();
    StartProgress();
    ShowProgress(25);
    const CString result = QueryServer();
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
