#include "platform/windowing/Controls.h"

int CListBox::AddString(const char* text) {
    WindowHost* host = GetHost();
    return host ? host->ListAddString(GetDlgCtrlID(), text ? text : "") : LB_ERR;
}

int CListBox::GetCurSel() const {
    WindowHost* host = GetHost();
    return host ? host->ListGetCurSel(GetDlgCtrlID()) : LB_ERR;
}

int CListBox::SetCurSel(int index) {
    WindowHost* host = GetHost();
    return host ? host->ListSetCurSel(GetDlgCtrlID(), index) : LB_ERR;
}

void CListBox::ResetContent() {
    if (WindowHost* host = GetHost())
        host->ListResetContent(GetDlgCtrlID());
}

int CListBox::GetCount() const {
    WindowHost* host = GetHost();
    return host ? host->ListGetCount(GetDlgCtrlID()) : 0;
}

void CListBox::GetText(int index, CString& text) const {
    WindowHost* host = GetHost();
    text = host ? CString(host->ListGetText(GetDlgCtrlID(), index)) : CString();
}

BOOL CStatusBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->GetHost())
        return FALSE;
    parent->GetHost()->CreateStatusLine(static_cast<int>(id), style, rect);
    AttachToControl(parent, static_cast<int>(id));
    return TRUE;
}

void CStatusBarCtrl::SetWindowText(const char* text) {
    if (WindowHost* host = GetHost())
        host->SetStatusText(text ? text : "");
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
    if (!m_pHost)
        return FALSE;
    m_pHost->AppendSystemMenu(flags, id, text ? text : "");
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd)
    : m_pWnd(wnd), m_hDC(wnd && wnd->GetHost() ? wnd->GetHost()->BeginPaint() : nullptr) {}

CPaintDC::~CPaintDC() {
    if (m_pWnd && m_pWnd->GetHost())
        m_pWnd->GetHost()->EndPaint(m_hDC);
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) {
    if (!m_pWnd || !m_pWnd->GetHost())
        return FALSE;
    m_pWnd->GetHost()->DrawIcon(m_hDC, x, y, icon);
    return TRUE;
}

int GetSystemMetrics(int index) {
    return Toolkit::Instance().GetSystemMetrics(index);
}
