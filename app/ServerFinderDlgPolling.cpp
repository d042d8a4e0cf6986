// The main window's polling run: the address list pass after pass until a server answers, the
// passes run out or the user cancels. The loop dispatches one pending event at three points so that
// the window stays alive, and keeps dispatching while an entry that gave no answer waits out its
// query-timeout slot.
#include <algorithm>
#include <vector>

#include "app/FindAlert.h"
#include "app/PollOrder.h"
#include "app/PollingProgress.h"
#include "app/ServerFinderDlg.h"
#include "app/SlotWait.h"
#include "platform/core/CException.h"
#include "platform/core/Translation.h"
#include "platform/windowing/PumpMessage.h"
#include "query/ServerAddressException.h"
#include "query/StatusQuery.h"
#include "resources/ResourceIds.h"
#include "serverlist/AddressFile.h"

namespace {
constexpr const char* kCanceledText = PITLARK_TEXT("Window", "Polling Canceled");
constexpr const char* kCanceledCaption = PITLARK_TEXT("Window", "CANCELED!");
constexpr const char* kNoServerText = PITLARK_TEXT("Window", "Number of tries exceeded\nNo Server Found");
constexpr const char* kNoServerCaption = PITLARK_TEXT("Window", "No Server Found");
constexpr const char* kContinueText = PITLARK_TEXT("Window", "Would you like to finish polling the list?");
constexpr const char* kContinueCaption = PITLARK_TEXT("Window", "Continue?");

CString FoundText(const CString& address) {
    return FillText(TranslateText("Window", "KRL server found at: %1"), {address.str()});
}
} // namespace

CString CServerFinderDlg::QueryInRun(const CString& address) {
    // The run's wait for a reply keeps the window alive: Cancel and closing act within it.
    auto wait = [this](int seconds, const std::function<bool(UINT)>& readable) {
        return WaitForReply(seconds, readable, [this] { return m_bCanceled != 0; });
    };
    try {
        return QueryServer(wait);
    } catch (const CUserException&) {
        throw;
    } catch (const CServerAddressException& e) {
        m_statusBar.SetWindowText(e.Headline());
        return kNoReplyText;
    } catch (const CException& e) {
        // The status line has room for the first line of the message only.
        const std::string text = e.ErrorText().str();
        m_statusBar.SetWindowText(CString(text.substr(0, text.find('\n')).c_str()) + ": " + address);
        return kNoReplyText;
    }
}

void CServerFinderDlg::PollAddressList() {
    // Nothing of an earlier check stays beside the run's status.
    ClearResults();
    m_bCanceled = 0;
    CString foundAddress;
    StartProgress();
    m_bStopPolling = 0;
    m_nProgress = 0;
    int progressBase = 0;
    GetDlgItem(IDC_CANCEL_POLLING)->EnableWindow(TRUE);
    m_nPassCount = m_dlgSettings.m_nPollPasses;
    m_nCurrentPass = 1;
    m_bPolling = true;

    const std::vector<int> accepted = PolledEntries([this](int n) { return !EntryString(n).IsEmpty(); });

    auto echoFound = [&] {
        m_strAddress = foundAddress;
        UpdateData(FALSE);
        MeasurePingTime();
    };

    try {
        while (m_nPassCount >= 1 && m_nCurrentPass <= m_nPassCount) {
            PumpOneMessage();
            if (m_bCanceled)
                break;
            m_nEntryIndex = 0;
            while (m_nEntryCount >= 1 && m_nEntryIndex <= m_nEntryCount - 1) {
                PumpOneMessage();
                if (m_bCanceled)
                    break;
                m_nProgress = PollingProgress(progressBase, m_nPassCount, m_nEntryCount, m_nEntryIndex);
                ShowProgress(m_nProgress);
                const int position = m_nEntryIndex;
                if (position < 0 || position >= static_cast<int>(accepted.size()))
                    break;
                const CString queried =
                    AddressFromEntry(EntryString(accepted[static_cast<size_t>(position)]));
                m_strAddress = queried;
                // An entry that gives no answer still takes its whole slot, so that a list of
                // refused ports is not swept in milliseconds.
                const std::uint64_t slotEnd =
                    PumpTickCount() +
                    static_cast<std::uint64_t>(std::max(0, m_dlgSettings.m_nQueryTimeout)) * 1000;
                const CString reply = QueryInRun(queried);
                PumpOneMessage();
                if (m_bCanceled)
                    break;
                if (reply == kNoReplyText) {
                    WaitOutSlot(slotEnd, [this] { return m_bCanceled != 0; });
                    if (m_bCanceled)
                        break;
                } else {
                    foundAddress = queried;
                    m_strAddress = foundAddress;
                    UpdateData(FALSE);
                    DecodeReply(reply);
                    AlertServerFound(*this, foundAddress, m_strHost);
                    m_dlgServerFound.DoModal();
                    const int answer = AskFinishPolling();
                    if (answer == IDYES || answer == IDNO) {
                        if (position != 0)
                            echoFound();
                        m_bStopPolling = 1;
                        m_nCurrentPass = m_nPassCount;
                        if (answer == IDNO)
                            m_nEntryIndex = m_nEntryCount;
                    }
                }
                UpdateData(FALSE);
                m_nEntryIndex += 1;
            }
            if (m_bCanceled)
                break;
            progressBase = m_nProgress;
            m_nCurrentPass += 1;
        }
    } catch (...) {
        // A failure must not leave the window in its running state.
        m_bPolling = false;
        ShowProgress(0);
        GetDlgItem(IDC_PING_SERVER)->EnableWindow(TRUE);
        GetDlgItem(IDC_CANCEL_POLLING)->EnableWindow(FALSE);
        throw;
    }

    m_bPolling = false;
    if (m_bCloseAfterRun) {
        // The window is closing: no outcome to tell.
    } else if (m_bCanceled == 1) {
        m_statusBar.SetWindowText(kCanceledStatusText);
        MessageBox(kCanceledText, kCanceledCaption, MB_OK | MB_ICONINFORMATION);
    } else if (m_bStopPolling == 1) {
        echoFound();
        m_statusBar.SetWindowText(FoundText(foundAddress));
    } else {
        m_statusBar.SetWindowText(kNoServerCaption);
        MessageBox(kNoServerText, kNoServerCaption, MB_OK | MB_ICONEXCLAMATION);
    }
    ShowProgress(0);
    foundAddress.Empty();
    GetDlgItem(IDC_PING_SERVER)->EnableWindow(TRUE);
    GetDlgItem(IDC_CANCEL_POLLING)->EnableWindow(FALSE);
    UpdateData(FALSE);
    if (m_bCloseAfterRun) {
        m_bCloseAfterRun = false;
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

void CServerFinderDlg::OnCancelPolling() {
    m_bCheckCanceled = true; // a single check's wait ends too
    m_bCanceled = 1;
    m_bStopPolling = 1;
    m_nCurrentPass = m_nPassCount;
    m_nEntryIndex = m_nEntryCount - 1;
}

void CServerFinderDlg::OnPollContinuously() {
    UpdateData(TRUE);
    GetDlgItem(IDC_ADDRESS_LIST)->EnableWindow(m_bPollContinuously != 1);
}

int CServerFinderDlg::AskFinishPolling() {
    return MessageBox(kContinueText, kContinueCaption, MB_YESNO | MB_ICONQUESTION);
}
