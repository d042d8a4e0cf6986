#include "tests/qt/RecordingDialog.h"

#include <algorithm>
#include <stdexcept>

#include "platform/qt/QtWindowHost.h"

namespace {
const AFX_MSGMAP_ENTRY kRecordingEntries[] = {
    OnMessage<&CRecordingDlg::OnPaint>(WM_PAINT, "OnPaint"),
    OnMessage<&CRecordingDlg::OnTimer>(WM_TIMER, "OnTimer"),
};
} // namespace

IMPLEMENT_MESSAGE_MAP(CRecordingDlg, CDialog, kRecordingEntries)

BOOL CRecordingDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_onInit)
        m_onInit(*this);
    return m_bInitResult;
}

QtWindowHost& CRecordingDlg::Host() const {
    auto* host = dynamic_cast<QtWindowHost*>(GetHost());
    if (!host)
        throw std::logic_error("the dialog is not running in the Qt toolkit");
    return *host;
}

int CRecordingDlg::Count(UINT message) const {
    return static_cast<int>(
        std::count_if(m_messages.begin(), m_messages.end(),
                      [message](const RecordedMessage& m) { return m.message == message; }));
}

int CRecordingDlg::CountCommand(int id, WORD code) const {
    return static_cast<int>(
        std::count_if(m_messages.begin(), m_messages.end(), [&](const RecordedMessage& m) {
            return m.message == WM_COMMAND && LOWORD(m.wParam) == static_cast<WORD>(id) &&
                   HIWORD(m.wParam) == code;
        }));
}

std::vector<RecordedMessage> CRecordingDlg::Commands() const {
    std::vector<RecordedMessage> commands;
    std::copy_if(m_messages.begin(), m_messages.end(), std::back_inserter(commands),
                 [](const RecordedMessage& m) { return m.message == WM_COMMAND; });
    return commands;
}

void CRecordingDlg::DoDataExchange(CDataExchange* dx) {
    if (m_exchange)
        m_exchange(dx);
}

LRESULT CRecordingDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    m_messages.push_back({message, wParam, lParam});
    if (message == WM_COMMAND && m_onCommand && m_onCommand(LOWORD(wParam), HIWORD(wParam)))
        return 0;
    return CDialog::DefWindowProc(message, wParam, lParam);
}

void CRecordingDlg::OnPaint() {
    if (m_onPaint)
        m_onPaint();
    Default();
}

void CRecordingDlg::OnTimer(UINT id) {
    if (m_onTimer)
        m_onTimer(id);
    Default();
}
