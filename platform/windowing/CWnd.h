#pragma once
// A window of the class library: either a dialog's own window or a control of it addressed by id.
// Every message goes through WindowProc, which looks up the message map, falls back to the default
// handling, and reports an exception escaping a handler in a message box.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/CString.h"
#include "platform/windowing/CCmdTarget.h"
#include "platform/windowing/Toolkit.h"

class CDataExchange;
class CMenu;

class CWnd : public CCmdTarget {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    // The window procedure: message map, then default handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    bool IsInTransfer() const { return m_nTransferDepth > 0; }
    // Whether a handler of a message other than ignored is running in this window now.
    bool IsHandling(UINT ignored) const;

    CWnd* GetDlgItem(int id) const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    virtual void SetWindowText(const char* text);
    CString GetWindowText() const;
    void SetFocus();
    int GetDlgCtrlID() const { return m_nID; }

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    BOOL IsIconic() const;
    BOOL SetForegroundWindow();
    void GetClientRect(RECT* rect) const;
    CMenu* GetSystemMenu(BOOL revert);
    HICON SetIcon(HICON icon, BOOL big);
    UINT SetTimer(UINT id, UINT elapseMs);

    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    // The toolkit attaches the live window when it has built it, and detaches it when it ends.
    void AttachHost(WindowHost* host);
    void DetachHost();
    WindowHost* GetHost() const { return m_pHost; }
    bool IsLive() const { return m_pHost != nullptr; }

    // A control object that now speaks for control id of parent's window (DDX_Control, Create).
    void AttachToControl(CWnd* parent, int id);

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    // What a message gets when no entry of the map takes it.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled now.
    LRESULT Default();
    void OnSysCommand(UINT id, LPARAM param);
    void OnPaint();
    void OnTimer(UINT id);

private:
    bool IsControl() const { return m_pParent != nullptr; }
    void ReportEscapedException(const char* text);

    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    WindowHost* m_pHost = nullptr;
    CWnd* m_pParent = nullptr; // set for a control object
    int m_nID = 0;
    int m_nTransferDepth = 0;
    std::vector<CurrentMessage> m_messages;
    mutable std::map<int, std::unique_ptr<CWnd>> m_items;
    std::vector<CWnd*> m_attachedControls;
    std::unique_ptr<CMenu> m_pSystemMenu;
};
