#pragma once
// The live window of one dialog run by the Qt toolkit: a QDialog built from the template, with the
// controls addressed by template id and their signals turned into the dialog's notifications.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QPoint>

#include "platform/windowing/Messages.h"
#include "platform/windowing/Toolkit.h"

class CDialog;
class QEventLoop;
class QKeyEvent;
class QLabel;
class QMenuBar;
class QStatusBar;
class QTimer;
class QWidget;
class QtDialogWindow;
class QtToolkit;

class QtWindowHost : public WindowHost {
public:
    // Builds the window and its controls; parent, when given, is the window it is centred on.
    QtWindowHost(QtToolkit& toolkit, CDialog& dialog, const DialogTemplate& dialogTemplate, QWidget* parent);
    QtWindowHost(const QtWindowHost&) = delete;
    QtWindowHost& operator=(const QtWindowHost&) = delete;
    ~QtWindowHost() override;

    // Shows the window and runs its modal loop until EndDialog; returns EndDialog's code.
    int RunModal();
    // The first enabled tab stop in template order takes the focus.
    void FocusFirstTabStop();

    QtDialogWindow* Window() const { return m_pWindow.get(); }
    // The widget of control id (the status line's id included), or null.
    QWidget* ItemWidget(int id) const;
    QStatusBar* StatusLine() const { return m_pStatusBar; }
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    QLabel* CaptionBar() const { return m_pCaptionBar; }
    bool IsEnded() const { return m_bEnded; }

    // What the window hands over.
    void OnEnterKey();
    void OnEscapeKey();
    void OnCloseBox();
    void OnContextMenu(const QPoint& globalPos);
    // Keys of the menu bar, before any control sees them: F10 starts its keyboard navigation,
    // Alt with a letter opens the menu whose title starts with it and is never typed. True when
    // the key was taken.
    bool OnMenuKey(const QKeyEvent& event);
    // A repaint, coalesced and delivered as WM_PAINT by the next pass of the event loop.
    void RequestPaint();
    void DeliverPaint();

    void EndDialog(int result) override;
    void SetTitle(const std::string& text) override;

    bool HasItem(int id) const override;
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int state) override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) const override;
    void SetFocusItem(int id) override;

    int ListAddString(int id, const std::string& text) override;
    int ListGetCurSel(int id) const override;
    int ListSetCurSel(int id, int index) override;
    void ListResetContent(int id) override;
    int ListGetCount(int id) const override;
    std::string ListGetText(int id, int index) const override;

    void ProgressSetRange(int id, int low, int high) override;
    void ProgressSetPos(int id, int pos) override;

    void CreateStatusLine(int id, DWORD style, const RECT& requested) override;
    void SetStatusText(const std::string& text) override;

    void SetTimer(UINT id, UINT periodMs) override;
    void Invalidate(bool erase) override;
    bool IsIconic() const override;
    void BringToFront() override;

    bool HasSystemMenu() const override;
    void AppendSystemMenu(UINT flags, UINT id, const std::string& text) override;
    void SetIcon(HICON icon, bool big) override;

    RECT GetClientRect() const override;
    HDC BeginPaint() override;
    void EndPaint(HDC dc) override;
    void EraseIconBackground(HDC dc) override;
    void DrawIcon(HDC dc, int x, int y, HICON icon) override;

    void DefaultSysCommand(UINT command, LPARAM param) override;
    // In QtAttention.cpp.
    bool AlertIfInactive(const std::string& summary, const std::string& body) override;

private:
    struct Item {
        ControlKind kind;
        QWidget* widget;
    };
    struct SystemMenuItem {
        UINT flags;
        UINT id;
        std::string text;
    };

    void BuildControls(const DialogTemplate& dialogTemplate);
    void BuildMenuBar(const DialogTemplate& dialogTemplate);
    void Connect(int id, ControlKind kind, QWidget* widget);
    template <class W> W* ItemAs(int id, ControlKind kind) const;

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND as a control raises it.
    void Notify(int id, WORD code);
    // A dialog command (IDOK, IDCANCEL) from the keyboard, from its button when the template has one.
    void KeyCommand(int id);
    void StopTimers();
    void ApplyIcons();

    QtToolkit& m_toolkit;
    CDialog& m_dialog;
    const DialogTemplate& m_template;
    std::unique_ptr<QtDialogWindow> m_pWindow;
    QWidget* m_pClient = nullptr;
    std::map<int, Item> m_items;
    std::vector<QWidget*> m_tabStops; // template order
    QMenuBar* m_pMenuBar = nullptr;
    QLabel* m_pCaptionBar = nullptr; // a title bar of the window's own, when it has one
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_pStatusLabel = nullptr;
    int m_nStatusId = 0;
    std::map<UINT, QTimer*> m_timers;
    std::vector<SystemMenuItem> m_systemMenu;
    QIcon m_bigIcon, m_smallIcon;
    QEventLoop* m_pLoop = nullptr;
    int m_nResult = 0;
    int m_nQuiet = 0; // > 0 while the program itself changes a list's selection
    bool m_bEnded = false;
    bool m_bPaintPending = false;
    bool m_bDestroying = false;
    char m_paintContext = 0;
};
