#pragma once
// Control classes that the dialogs bind to: list box, status line, menu, paint context.
#include "platform/windowing/CWnd.h"

class CListBox : public CWnd {
public:
    int AddString(const char* text);
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetCount() const;
    void GetText(int index, CString& text) const;
    void ResetContent();
};

class CStatusBarCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetWindowText(const char* text) override;
};

// The window's copy of its system menu.
class CMenu {
public:
    explicit CMenu(WindowHost* host) : m_pHost(host) {}
    BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);

private:
    WindowHost* m_pHost;
};

class CPaintDC {
public:
    explicit CPaintDC(CWnd* wnd);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC();
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON icon);

private:
    CWnd* m_pWnd;
    HDC m_hDC;
};

int GetSystemMetrics(int index);
