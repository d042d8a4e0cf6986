#include "platform/windowing/CWnd.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/core/CException.h"
#include "platform/windowing/CWinApp.h"
#include "platform/windowing/Controls.h"
#include "platform/windowing/DataExchange.h"

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_pParent) {
        auto& list = m_pParent->m_attachedControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Notifications that a transfer raises are not delivered.
    if (message == WM_COMMAND && lParam != 0 && IsInTransfer())
        return 0;

    m_messages.push_back({message, wParam, lParam});
    LRESULT result = 0;
    try {
        const AFX_MSGMAP_ENTRY* entry = message == WM_COMMAND
                                            ? FindMessageEntry(message, HIWORD(wParam), LOWORD(wParam))
                                            : FindMessageEntry(message, 0, 0);
        result = entry ? entry->pfn(this, wParam, lParam) : DefWindowProc(message, wParam, lParam);
    } catch (const CUserException&) {
        // the user has been told already
    } catch (const CException& e) {
        ReportEscapedException(e.ErrorText().c_str());
    } catch (const std::exception& e) {
        ReportEscapedException(e.what());
    }
    m_messages.pop_back();
    return result;
}

bool CWnd::IsHandling(UINT ignored) const {
    return std::any_of(m_messages.begin(), m_messages.end(),
                       [ignored](const CurrentMessage& m) { return m.message != ignored; });
}

void CWnd::ReportEscapedException(const char* text) {
    AfxMessageBox(text, MB_OK);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
        if (m_pHost)
            m_pHost->DefaultSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_ICONERASEBKGND:
        if (m_pHost)
            m_pHost->EraseIconBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_COMMAND:
        // Commands the window does not map go on to the application (ID_HELP, for instance).
        if (lParam == 0 && AfxGetApp())
            AfxGetApp()->OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
        return 0;
    default:
        return 0;
    }
}

LRESULT CWnd::Default() {
    if (m_messages.empty())
        return 0;
    CurrentMessage m = m_messages.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnTimer(UINT) {
    Default();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsControl())
        return WindowProc(message, wParam, lParam);
    if (!m_pHost)
        return 0;
    switch (message) {
    case PBM_SETRANGE:
        m_pHost->ProgressSetRange(m_nID, LOWORD(static_cast<std::uintptr_t>(lParam)),
                                  HIWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
    case PBM_SETPOS:
        m_pHost->ProgressSetPos(m_nID, static_cast<int>(wParam));
        return 0;
    case LB_ADDSTRING:
        return m_pHost->ListAddString(m_nID, reinterpret_cast<const char*>(lParam));
    case LB_GETCURSEL:
        return m_pHost->ListGetCurSel(m_nID);
    case LB_SETCURSEL:
        return m_pHost->ListSetCurSel(m_nID, static_cast<int>(wParam));
    case LB_GETCOUNT:
        return m_pHost->ListGetCount(m_nID);
    default:
        return 0;
    }
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    if (!m_pHost)
        return FALSE;
    CDataExchange dx(this, saveAndValidate);
    struct Depth {
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(m_nTransferDepth);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!m_pHost || !m_pHost->HasItem(id))
        return nullptr;
    auto& slot = m_items[id];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->AttachToControl(const_cast<CWnd*>(this), id);
    }
    return slot.get();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!IsControl() || !m_pHost)
        return FALSE;
    BOOL wasDisabled = !m_pHost->IsItemEnabled(m_nID);
    m_pHost->EnableItem(m_nID, enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return IsControl() && m_pHost && m_pHost->IsItemEnabled(m_nID);
}

void CWnd::SetWindowText(const char* text) {
    if (!m_pHost)
        return;
    if (IsControl())
        m_pHost->SetItemText(m_nID, text ? text : "");
    else
        m_pHost->SetTitle(text ? text : "");
}

CString CWnd::GetWindowText() const {
    if (!m_pHost || !IsControl())
        return {};
    return CString(m_pHost->GetItemText(m_nID));
}

void CWnd::SetFocus() {
    if (m_pHost && IsControl())
        m_pHost->SetFocusItem(m_nID);
}

void CWnd::Invalidate(BOOL erase) {
    if (m_pHost)
        m_pHost->Invalidate(erase != FALSE);
}

void CWnd::InvalidateRect(const RECT*, BOOL erase) {
    Invalidate(erase);
}

BOOL CWnd::IsIconic() const {
    return m_pHost && m_pHost->IsIconic();
}

BOOL CWnd::SetForegroundWindow() {
    if (!m_pHost)
        return FALSE;
    m_pHost->BringToFront();
    return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const {
    if (rect)
        *rect = m_pHost ? m_pHost->GetClientRect() : RECT{};
}

CMenu* CWnd::GetSystemMenu(BOOL) {
    if (!m_pHost || !m_pHost->HasSystemMenu())
        return nullptr;
    if (!m_pSystemMenu)
        m_pSystemMenu = std::make_unique<CMenu>(m_pHost);
    return m_pSystemMenu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    if (m_pHost)
        m_pHost->SetIcon(icon, big != FALSE);
    return nullptr;
}

UINT CWnd::SetTimer(UINT id, UINT elapseMs) {
    if (!m_pHost)
        return 0;
    m_pHost->SetTimer(id, elapseMs);
    return id;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    return Toolkit::Instance().MessageBox(this, text ? text : "", caption ? caption : AfxGetAppName(), type);
}

void CWnd::AttachHost(WindowHost* host) {
    m_pHost = host;
}

void CWnd::DetachHost() {
    for (CWnd* c : m_attachedControls)
        c->m_pHost = nullptr;
    m_items.clear();
    m_pSystemMenu.reset();
    m_pHost = nullptr;
}

void CWnd::AttachToControl(CWnd* parent, int id) {
    m_pParent = parent;
    m_pHost = parent->m_pHost;
    m_nID = id;
    auto& list = parent->m_attachedControls;
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}
