#pragma once
// The window-toolkit interface: the only door of the logic to the window system. One Toolkit is
// installed per process; it runs dialogs modally, each through a WindowHost that gives the dialog's
// code its controls by id.
#include <string>

#include "platform/core/WinTypes.h"
#include "platform/windowing/ResourceRegistry.h"

// The toolkit property that makes a window of the program a companion of the main window.
inline constexpr const char* kCompanionWindowProperty = "pitlarkCompanionWindow";

class CDialog;
class CWnd;

// The live window of one running dialog, as the toolkit made it from its template.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    virtual void EndDialog(int result) = 0;
    virtual void SetTitle(const std::string& text) = 0;

    // Controls by id (all of the dialog's template).
    virtual bool HasItem(int id) const = 0;
    virtual std::string GetItemText(int id) const = 0;
    virtual void SetItemText(int id, const std::string& text) = 0;
    virtual int GetCheck(int id) const = 0;
    virtual void SetCheck(int id, int state) = 0;
    virtual void EnableItem(int id, bool enable) = 0;
    virtual bool IsItemEnabled(int id) const = 0;
    virtual void SetFocusItem(int id) = 0;

    // List box: sorted insertion when the template says LBS_SORT.
    virtual int ListAddString(int id, const std::string& text) = 0;
    virtual int ListGetCurSel(int id) const = 0;
    virtual int ListSetCurSel(int id, int index) = 0;
    virtual int ListGetCount(int id) const = 0;
    virtual std::string ListGetText(int id, int index) const = 0;
    // Empties the list box.
    virtual void ListResetContent(int id) = 0;

    virtual void ProgressSetRange(int id, int low, int high) = 0;
    virtual void ProgressSetPos(int id, int pos) = 0;

    // The one-part status line docked at the bottom edge.
    virtual void CreateStatusLine(int id, DWORD style, const RECT& requested) = 0;
    virtual void SetStatusText(const std::string& text) = 0;

    // WM_TIMER(id) to the dialog every periodMs until the window ends.
    virtual void SetTimer(UINT id, UINT periodMs) = 0;
    // A full repaint at the next paint, delivered as WM_PAINT.
    virtual void Invalidate(bool erase) = 0;
    virtual bool IsIconic() const = 0;
    // Restores the window if minimised, raises it and gives it the keyboard.
    virtual void BringToFront() = 0;

    // The window's system menu; false when the window has none.
    virtual bool HasSystemMenu() const = 0;
    virtual void AppendSystemMenu(UINT flags, UINT id, const std::string& text) = 0;
    virtual void SetIcon(HICON icon, bool big) = 0;

    virtual RECT GetClientRect() const = 0;
    virtual HDC BeginPaint() = 0;
    virtual void EndPaint(HDC dc) = 0;
    virtual void EraseIconBackground(HDC dc) = 0;
    virtual void DrawIcon(HDC dc, int x, int y, HICON icon) = 0;

    // The window's own handling of a system command (move, minimise, close …).
    virtual void DefaultSysCommand(UINT command, LPARAM param) = 0;

    // When neither the window nor a companion window of the program (one that carries the property
    // kCompanionWindowProperty, as the server browser does) is the active one, asks the desktop for
    // the user's attention: the window manager's urgency hint and a desktop notification where the
    // desktop has a notification service (none: nothing more, and nothing said). False, doing
    // nothing, when one of them is active.
    virtual bool AlertIfInactive(const std::string& summary, const std::string& body) = 0;
};

class Toolkit {
public:
    virtual ~Toolkit() = default;

    static Toolkit& Instance();
    static bool IsInstalled();
    static void Install(Toolkit* toolkit);

    // Builds the dialog from its template, attaches a WindowHost, delivers WM_INITDIALOG, disables
    // the owner meanwhile and returns the code given to EndDialog.
    virtual int RunModal(CDialog& dialog, CWnd* owner) = 0;
    // Modal box; returns IDOK, IDYES, IDNO … or 0 when it could not be shown.
    virtual int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) = 0;
    // Dispatches at most one pending event; true when one was dispatched.
    virtual bool PumpOneMessage() = 0;
    // The same, but when nothing is pending it first waits up to maxWaitMs for an event to arrive.
    virtual bool PumpOneMessageWithin(UINT maxWaitMs) = 0;
    // Milliseconds on a clock that never goes back, for waits measured between events.
    virtual std::uint64_t TickCount() = 0;
    virtual HICON LoadIcon(int resourceId) = 0;
    virtual int GetSystemMetrics(int index) = 0;
    // Shows the HTML page at path in a window of the program's own, beside the dialogs (not
    // modal), titled title; a second call shows the new page in the same window. False when the
    // page cannot be read.
    virtual bool ShowDocument(const std::string& path, const std::string& title) = 0;
};
