#pragma once
// The in-memory toolkit: no display, deterministic. Tests queue what a person would do (clicks,
// typing, keys, ticks), script the answers of message boxes, and read back what a person would have
// seen: every box, status text, progress position, enabled state and field content.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/windowing/Toolkit.h"

class ScriptedToolkit;

struct ScriptedItem {
    ControlKind kind;
    std::string text;
    int check = 0;
    bool enabled = true;
    bool sorted = false;
    std::vector<std::string> list;
    int curSel = -1;
    int rangeLow = 0, rangeHigh = 100, pos = 0;
};

struct ScriptedBox {
    std::string text;
    std::string caption;
    UINT type;
    int answer;
    int ownerTemplate;      // template of the window that owns the box, 0 for none
    std::uint64_t atMs = 0; // the scripted clock when it came up
};

struct ScriptedAlert {
    std::string summary;
    std::string body;
    size_t modalRunsBefore; // modal runs started before the alert, this window's own included
};

struct ScriptedDraw {
    int x, y;
    HICON icon;
};

// The live window of one dialog run; kept after the run ends so that tests can read its last state.
class ScriptedWindow : public WindowHost {
public:
    ScriptedWindow(ScriptedToolkit& toolkit, CDialog& dialog, const DialogTemplate& tmpl);

    // WindowHost
    void EndDialog(int result) override;
    void SetTitle(const std::string& text) override { m_title = text; }
    bool HasItem(int id) const override { return m_items.count(id) != 0; }
    std::string GetItemText(int id) const override;
    void SetItemText(int id, const std::string& text) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int state) override;
    void EnableItem(int id, bool enable) override;
    bool IsItemEnabled(int id) const override;
    void SetFocusItem(int id) override { m_focus = id; }
    int ListAddString(int id, const std::string& text) override;
    int ListGetCurSel(int id) const override;
    int ListSetCurSel(int id, int index) override;
    int ListGetCount(int id) const override;
    std::string ListGetText(int id, int index) const override;
    void ListResetContent(int id) override;
    void ProgressSetRange(int id, int low, int high) override;
    void ProgressSetPos(int id, int pos) override;
    void CreateStatusLine(int id, DWORD style, const RECT& requested) override;
    void SetStatusText(const std::string& text) override;
    void SetTimer(UINT id, UINT periodMs) override { m_timers[id] = periodMs; }
    void Invalidate(bool erase) override;
    bool IsIconic() const override { return m_iconic; }
    void BringToFront() override;
    bool HasSystemMenu() const override { return m_hasSystemMenu; }
    void AppendSystemMenu(UINT flags, UINT id, const std::string& text) override;
    void SetIcon(HICON icon, bool big) override { (big ? m_bigIcon : m_smallIcon) = icon; }
    RECT GetClientRect() const override { return m_clientRect; }
    HDC BeginPaint() override;
    void EndPaint(HDC dc) override;
    void EraseIconBackground(HDC dc) override;
    void DrawIcon(HDC dc, int x, int y, HICON icon) override;
    void DefaultSysCommand(UINT command, LPARAM param) override;
    // Recorded in Alerts() and the timeline ("alert:<summary>|<body>") when the window is inactive.
    bool AlertIfInactive(const std::string& summary, const std::string& body) override;

    // Inspection
    int TemplateId() const { return m_template.id; }
    const DialogTemplate& Template() const { return m_template; }
    const ScriptedItem& Item(int id) const;
    bool IsLive() const { return m_live; }
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }
    int Focus() const { return m_focus; }
    const std::string& Title() const { return m_title; }
    bool HasStatusLine() const { return m_statusLine; }
    const std::string& StatusText() const { return m_statusText; }
    const std::vector<std::string>& StatusHistory() const { return m_statusHistory; }
    // Every position given to progress bar id, in order.
    const std::vector<int>& ProgressHistory(int id) const;
    void ClearProgressHistory(int id) { m_progressHistory[id].clear(); }
    // Every enable/disable of control id, in order (true = enabled).
    const std::vector<bool>& EnableHistory(int id) const;
    const std::map<UINT, UINT>& Timers() const { return m_timers; }
    const std::vector<ScriptedAlert>& Alerts() const { return m_alerts; }
    // Everything shown, in order: "status:<text>", "text <id>:<text>", "pos <id>:<n>", "enable <id>:<0|1>",
    // "typed <id>:<text>" and "box:<text>" for a message box over the window.
    const std::vector<std::string>& Timeline() const { return m_timeline; }
    struct MenuEntry {
        UINT flags;
        UINT id;
        std::string text;
    };
    const std::vector<MenuEntry>& SystemMenu() const { return m_systemMenu; }
    HICON BigIcon() const { return m_bigIcon; }
    HICON SmallIcon() const { return m_smallIcon; }
    const std::vector<ScriptedDraw>& Draws() const { return m_draws; }
    int IconErases() const { return m_iconErases; }
    int OpenPaints() const { return m_openPaints; }
    bool PaintPending() const { return m_paintPending; }
    // How often the window was brought to the front.
    int BroughtToFront() const { return m_broughtToFront; }

    // Settings a test gives the window before or while it runs.
    void SetIconic(bool iconic) { m_iconic = iconic; }
    void SetClientRect(const RECT& rect) { m_clientRect = rect; }
    void SetHasSystemMenu(bool has) { m_hasSystemMenu = has; }
    // Whether the window is the desktop's active one (it is unless a test says otherwise).
    void SetActive(bool active) { m_active = active; }

private:
    friend class ScriptedToolkit;
    ScriptedItem& Mutable(int id);
    void Notify(int id, WORD code);

    ScriptedToolkit& m_toolkit;
    CDialog& m_dialog;
    const DialogTemplate& m_template;
    std::map<int, ScriptedItem> m_items;
    std::string m_title;
    bool m_live = true;
    bool m_ended = false;
    int m_result = 0;
    int m_focus = 0;
    bool m_statusLine = false;
    std::string m_statusText;
    std::vector<std::string> m_statusHistory;
    mutable std::map<int, std::vector<int>> m_progressHistory;
    mutable std::map<int, std::vector<bool>> m_enableHistory;
    std::map<UINT, UINT> m_timers;
    std::vector<std::string> m_timeline;
    bool m_paintPending = false;
    bool m_iconic = false;
    bool m_active = true;
    std::vector<ScriptedAlert> m_alerts;
    bool m_hasSystemMenu;
    std::vector<MenuEntry> m_systemMenu;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    RECT m_clientRect;
    std::vector<ScriptedDraw> m_draws;
    int m_iconErases = 0;
    int m_openPaints = 0;
    int m_broughtToFront = 0;
};

class ScriptedToolkit : public Toolkit {
public:
    ScriptedToolkit();
    ~ScriptedToolkit() override;

    // Toolkit
    int RunModal(CDialog& dialog, CWnd* owner) override;
    int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) override;
    bool PumpOneMessage() override;
    // With nothing queued, the scripted clock moves on to the next timed action or by maxWaitMs.
    bool PumpOneMessageWithin(UINT maxWaitMs) override;
    std::uint64_t TickCount() override { return m_nowMs; }
    HICON LoadIcon(int resourceId) override;
    int GetSystemMetrics(int index) override;
    // Records the page; false when no file is at path.
    bool ShowDocument(const std::string& path, const std::string& title) override;

    // What a person does, queued; each is dispatched to the topmost window when its turn comes.
    void Click(int id);
    void Type(int id, const std::string& text);
    void Select(int id, int index);
    void DoubleClick(int id, int index);
    void PressEnter();
    void PressEscape();
    void CloseBox();
    void SysCommand(UINT command);
    void Menu(UINT command);
    void Tick(UINT timerId = 1);
    void Paint();
    void Minimize();
    void Restore();
    // Runs code at its turn, with the topmost window (null when none).
    void Do(std::function<void(ScriptedWindow*)> action);
    size_t PendingEvents() const { return m_events.size(); }

    // Scripted time: it passes only in waits for events, or when a test (or a scripted network
    // standing for a slow query) moves it on.
    void AdvanceClock(std::uint64_t ms) { m_nowMs += ms; }
    // action runs once the clock has reached atMs, as a person acting at that moment; it usually
    // queues what the person does (a click, a key).
    void At(std::uint64_t atMs, std::function<void()> action);

    // Every run of template templateId is answered, as soon as it opens, by a click on control id —
    // as a person closes a notice without touching what else is queued.
    void ClickOnOpen(int templateId, int id) { m_clickOnOpen[templateId] = id; }

    // The answer of the next message box; without one an OK box answers IDOK, a Yes/No box IDYES.
    void AnswerNextBox(int answer) { m_answers.push_back(answer); }

    // Inspection
    const std::vector<ScriptedBox>& Boxes() const { return m_boxes; }
    // Every page shown in the program's own window: path and title.
    const std::vector<std::pair<std::string, std::string>>& Documents() const { return m_documents; }
    // The last window made from template id (live or ended); null when none.
    ScriptedWindow* Window(int templateId) const;
    ScriptedWindow* Topmost() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    // Template ids of every modal run, in order of start.
    const std::vector<int>& ModalRuns() const { return m_modalRuns; }
    // Modal runs that the script left without an ending; the toolkit closed them with Escape.
    int RunsEndedByExhaustion() const { return m_exhausted; }
    // Events dispatched by PumpOneMessage, and calls that found nothing to dispatch.
    int PumpedEvents() const { return m_pumped; }
    int EmptyPumps() const { return m_emptyPumps; }
    void SetIconSize(int size) { m_iconSize = size; }
    // Applied to every window the toolkit makes from now on.
    void SetSystemMenuAvailable(bool available) { m_systemMenuAvailable = available; }

private:
    friend class ScriptedWindow;
    using Event = std::function<void(ScriptedWindow&)>;
    void Queue(Event event) { m_events.push_back(std::move(event)); }
    // One queued event, or else a pending paint, to the topmost window; false when there was none.
    bool DispatchOne();
    // Runs the timed actions whose moment has come.
    void ReleaseDue();

    std::deque<Event> m_events;
    std::multimap<std::uint64_t, std::function<void()>> m_timed;
    std::uint64_t m_nowMs = 0;
    std::deque<int> m_answers;
    std::map<int, int> m_clickOnOpen;
    std::vector<ScriptedBox> m_boxes;
    std::vector<std::pair<std::string, std::string>> m_documents;
    std::vector<std::unique_ptr<ScriptedWindow>> m_windows;
    std::vector<ScriptedWindow*> m_stack;
    std::vector<int> m_modalRuns;
    int m_exhausted = 0;
    int m_pumped = 0;
    int m_emptyPumps = 0;
    int m_iconSize = 32;
    bool m_systemMenuAvailable = true;
    Toolkit* m_previous = nullptr;
};
