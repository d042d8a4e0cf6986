#include "platform/scripted/ScriptedToolkit.h"

#include <filesystem>

#include <algorithm>
#include <stdexcept>
#include <strings.h>

#include "platform/windowing/CDialog.h"
#include "platform/windowing/Messages.h"

namespace {
const std::vector<int> kNoPositions;
const std::vector<bool> kNoStates;
HDC const kPaintDC = reinterpret_cast<HDC>(0x1);
} // namespace

ScriptedWindow::ScriptedWindow(ScriptedToolkit& toolkit, CDialog& dialog, const DialogTemplate& tmpl)
    : m_toolkit(toolkit), m_dialog(dialog), m_template(tmpl), m_title(tmpl.caption),
      m_hasSystemMenu((tmpl.style & WS_SYSMENU) != 0 && toolkit.m_systemMenuAvailable), m_clientRect{
                                                                                            0, 0, tmpl.cx * 2,
                                                                                            tmpl.cy * 2} {
    for (const auto& c : tmpl.controls) {
        if (c.id == IDC_STATIC)
            continue;
        ScriptedItem item;
        item.kind = c.kind;
        item.text = c.text;
        item.enabled = (c.style & WS_DISABLED) == 0;
        item.sorted = c.kind == ControlKind::ListBox && (c.style & LBS_SORT) != 0;
        m_items.emplace(c.id, std::move(item));
    }
}

ScriptedItem& ScriptedWindow::Mutable(int id) {
    auto it = m_items.find(id);
    if (it == m_items.end())
        throw std::out_of_range("no control " + std::to_string(id));
    return it->second;
}

const ScriptedItem& ScriptedWindow::Item(int id) const {
    auto it = m_items.find(id);
    if (it == m_items.end())
        throw std::out_of_range("no control " + std::to_string(id));
    return it->second;
}

// Synchronous: the dialog's handler has finished when this returns, and it may have changed this
// window or run another dialog. The id is cut to 16 bits to fit the low word of wParam.
void ScriptedWindow::Notify(int id, WORD code) {
    m_dialog.WindowProc(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), kFromControl);
}

// Only marks the end. RunModal notices once the current handler has returned, so code after this
// call still runs with a live host, and a later call replaces the result.
void ScriptedWindow::EndDialog(int result) {
    m_ended = true;
    m_result = result;
}

std::string ScriptedWindow::GetItemText(int id) const {
    return Item(id).text;
}

void ScriptedWindow::SetItemText(int id, const std::string& text) {
    ScriptedItem& item = Mutable(id);
    if (item.text == text)
        return;
    item.text = text;
    m_timeline.push_back("text " + std::to_string(id) + ":" + text);
    // An edit reports every change of its text, as it would to a person's typing.
    if (item.kind == ControlKind::Edit)
        Notify(id, EN_CHANGE);
}

int ScriptedWindow::GetCheck(int id) const {
    return Item(id).check;
}
void ScriptedWindow::SetCheck(int id, int state) {
    Mutable(id).check = state;
}

void ScriptedWindow::EnableItem(int id, bool enable) {
    Mutable(id).enabled = enable;
    // Each call is recorded, even one that leaves the state as it was.
    m_enableHistory[id].push_back(enable);
    m_timeline.push_back("enable " + std::to_string(id) + ":" + (enable ? "1" : "0"));
}

bool ScriptedWindow::IsItemEnabled(int id) const {
    return Item(id).enabled;
}

int ScriptedWindow::ListAddString(int id, const std::string& text) {
    ScriptedItem& item = Mutable(id);
    size_t at = item.list.size();
    if (item.sorted) {
        at = 0;
        while (at < item.list.size() && ::strcasecmp(item.list[at].c_str(), text.c_str()) <= 0)
            ++at;
    }
    item.list.insert(item.list.begin() + static_cast<long>(at), text);
    if (item.curSel >= static_cast<int>(at))
        ++item.curSel;
    return static_cast<int>(at);
}

int ScriptedWindow::ListGetCurSel(int id) const {
    return Item(id).curSel;
}

int ScriptedWindow::ListSetCurSel(int id, int index) {
    ScriptedItem& item = Mutable(id);
    // Both cases clear the selection, but asking for -1 is a success and returns 0, while an index
    // out of range returns -1. No notification is sent; Select and DoubleClick send their own.
    if (index < 0 || index >= static_cast<int>(item.list.size())) {
        item.curSel = -1;
        return index == -1 ? 0 : -1;
    }
    item.curSel = index;
    return index;
}

int ScriptedWindow::ListGetCount(int id) const {
    return static_cast<int>(Item(id).list.size());
}

std::string ScriptedWindow::ListGetText(int id, int index) const {
    const ScriptedItem& item = Item(id);
    if (index < 0 || index >= static_cast<int>(item.list.size()))
        return {};
    return item.list[static_cast<size_t>(index)];
}

void ScriptedWindow::ListResetContent(int id) {
    ScriptedItem& item = Mutable(id);
    item.list.clear();
    item.curSel = -1;
    m_timeline.push_back("reset " + std::to_string(id));
}

void ScriptedWindow::BringToFront() {
    m_iconic = false;
    ++m_broughtToFront;
    m_timeline.push_back("front");
}

void ScriptedWindow::ProgressSetRange(int id, int low, int high) {
    ScriptedItem& item = Mutable(id);
    item.rangeLow = low;
    item.rangeHigh = high;
}

void ScriptedWindow::ProgressSetPos(int id, int pos) {
    Mutable(id).pos = pos;
    m_progressHistory[id].push_back(pos);
    m_timeline.push_back("pos " + std::to_string(id) + ":" + std::to_string(pos));
}

const std::vector<int>& ScriptedWindow::ProgressHistory(int id) const {
    auto it = m_progressHistory.find(id);
    return it == m_progressHistory.end() ? kNoPositions : it->second;
}

const std::vector<bool>& ScriptedWindow::EnableHistory(int id) const {
    auto it = m_enableHistory.find(id);
    return it == m_enableHistory.end() ? kNoStates : it->second;
}

void ScriptedWindow::CreateStatusLine(int, DWORD, const RECT&) {
    m_statusLine = true;
}

void ScriptedWindow::SetStatusText(const std::string& text) {
    if (!m_statusLine)
        return;
    m_statusText = text;
    m_statusHistory.push_back(text);
    m_timeline.push_back("status:" + text);
}

void ScriptedWindow::Invalidate(bool) {
    m_paintPending = true;
}

void ScriptedWindow::AppendSystemMenu(UINT flags, UINT id, const std::string& text) {
    m_systemMenu.push_back({flags, id, text});
}

HDC ScriptedWindow::BeginPaint() {
    // Goes back to zero when each BeginPaint has been matched by an EndPaint.
    ++m_openPaints;
    m_paintPending = false;
    return kPaintDC;
}

void ScriptedWindow::EndPaint(HDC) {
    --m_openPaints;
}
void ScriptedWindow::EraseIconBackground(HDC) {
    ++m_iconErases;
}
void ScriptedWindow::DrawIcon(HDC, int x, int y, HICON icon) {
    m_draws.push_back({x, y, icon});
}

bool ScriptedWindow::AlertIfInactive(const std::string& summary, const std::string& body) {
    if (m_active)
        return false;
    m_alerts.push_back({summary, body, m_toolkit.ModalRuns().size()});
    m_timeline.push_back("alert:" + summary + "|" + body);
    return true;
}

void ScriptedWindow::DefaultSysCommand(UINT command, LPARAM) {
    // The low four bits of a system command are reserved for the system, so SC_CLOSE + 2 must
    // still match SC_CLOSE.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        // Closing is passed on as a cancel command, so the dialog's own handler decides whether
        // the window ends.
        m_dialog.WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
    case SC_MINIMIZE:
        m_iconic = true;
        m_paintPending = true;
        break;
    case SC_RESTORE:
        m_iconic = false;
        m_paintPending = true;
        break;
    default:
        break;
    }
}

// The toolkit in place before is remembered ahead of Install and put back by the destructor, so
// nested toolkits must be destroyed in reverse order of construction.
ScriptedToolkit::ScriptedToolkit() : m_previous(Toolkit::IsInstalled() ? &Toolkit::Instance() : nullptr) {
    Toolkit::Install(this);
}

ScriptedToolkit::~ScriptedToolkit() {
    Toolkit::Install(m_previous);
}

int ScriptedToolkit::RunModal(CDialog& dialog, CWnd*) {
    const DialogTemplate* tmpl = AfxFindDialogTemplate(static_cast<int>(dialog.GetTemplateId()));
    if (!tmpl)
        return -1;
    m_windows.push_back(std::make_unique<ScriptedWindow>(*this, dialog, *tmpl));
    ScriptedWindow* window = m_windows.back().get();
    m_modalRuns.push_back(tmpl->id);
    m_stack.push_back(window);
    dialog.AttachHost(window);

    if (dialog.WindowProc(WM_INITDIALOG, 0, 0)) {
        for (const auto& c : tmpl->controls)
            if ((c.style & WS_TABSTOP) && c.id != IDC_STATIC && window->IsItemEnabled(c.id)) {
                window->m_focus = c.id;
                break;
            }
    }
    // Shown for the first time: the window paints.
    window->m_paintPending = true;
    if (auto it = m_clickOnOpen.find(tmpl->id); it != m_clickOnOpen.end() && window->HasItem(it->second))
        window->Notify(it->second, BN_CLICKED);

    bool escaped = false;
    while (!window->m_ended) {
        if (DispatchOne())
            continue;
        // A person waits for what the script has them do later.
        if (!m_timed.empty()) {
            m_nowMs = std::max(m_nowMs, m_timed.begin()->first);
            continue;
        }
        // The script is over but the dialog is still up: a person would press Escape.
        if (!escaped) {
            escaped = true;
            ++m_exhausted;
            dialog.WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            window->EndDialog(IDCANCEL);
        }
    }

    m_stack.pop_back();
    window->m_live = false;
    dialog.DetachHost();
    return window->m_result;
}

void ScriptedToolkit::ReleaseDue() {
    while (!m_timed.empty() && m_timed.begin()->first <= m_nowMs) {
        // Taken out of the map before it runs, because the action may call At or dispatch again
        // and would otherwise be found a second time. Actions due at the same moment run in the
        // order they were added.
        auto action = std::move(m_timed.begin()->second);
        m_timed.erase(m_timed.begin());
        action();
    }
}

void ScriptedToolkit::At(std::uint64_t atMs, std::function<void()> action) {
    m_timed.emplace(atMs, std::move(action));
}

bool ScriptedToolkit::DispatchOne() {
    ReleaseDue();
    ScriptedWindow* top = Topmost();
    if (!top)
        return false;
    if (!m_events.empty()) {
        Event e = std::move(m_events.front());
        m_events.pop_front();
        e(*top);
        return true;
    }
    if (top->m_paintPending) {
        top->m_paintPending = false;
        top->m_dialog.WindowProc(WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

bool ScriptedToolkit::PumpOneMessage() {
    if (DispatchOne()) {
        ++m_pumped;
        return true;
    }
    ++m_emptyPumps;
    return false;
}

bool ScriptedToolkit::PumpOneMessageWithin(UINT maxWaitMs) {
    if (PumpOneMessage())
        return true;
    const std::uint64_t until = m_nowMs + maxWaitMs;
    if (!m_timed.empty() && m_timed.begin()->first <= until) {
        m_nowMs = std::max(m_nowMs, m_timed.begin()->first);
        return PumpOneMessage();
    }
    m_nowMs = until;
    return false;
}

int ScriptedToolkit::MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
    int answer;
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else {
        answer = (type & MB_TYPEMASK) == MB_YESNO || (type & MB_TYPEMASK) == MB_YESNOCANCEL ? IDYES : IDOK;
    }
    int ownerTemplate = 0;
    if (auto* dlg = dynamic_cast<CDialog*>(owner))
        ownerTemplate = static_cast<int>(dlg->GetTemplateId());
    else if (Topmost())
        ownerTemplate = Topmost()->TemplateId();
    m_boxes.push_back({text, caption, type, answer, ownerTemplate, m_nowMs});
    if (ScriptedWindow* top = Topmost())
        top->m_timeline.push_back("box:" + text);
    return answer;
}

HICON ScriptedToolkit::LoadIcon(int resourceId) {
    if (!AfxFindIcon(resourceId))
        return nullptr;
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x10000 + resourceId));
}

int ScriptedToolkit::GetSystemMetrics(int index) {
    return index == SM_CXICON || index == SM_CYICON ? m_iconSize : 0;
}

ScriptedWindow* ScriptedToolkit::Window(int templateId) const {
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        if ((*it)->TemplateId() == templateId)
            return it->get();
    return nullptr;
}

void ScriptedToolkit::Click(int id) {
    Queue([id](ScriptedWindow& w) {
        if (!w.HasItem(id) || !w.IsItemEnabled(id))
            return; // a disabled control takes no input
        ScriptedItem& item = w.Mutable(id);
        if (item.kind == ControlKind::CheckBox)
            item.check = item.check ? 0 : 1;
        w.Notify(id, BN_CLICKED);
    });
}

void ScriptedToolkit::Type(int id, const std::string& text) {
    Queue([id, text](ScriptedWindow& w) {
        if (!w.HasItem(id) || !w.IsItemEnabled(id))
            return;
        w.Mutable(id).text = text;
        w.m_timeline.push_back("typed " + std::to_string(id) + ":" + text);
        w.Notify(id, EN_CHANGE);
    });
}

void ScriptedToolkit::Select(int id, int index) {
    Queue([id, index](ScriptedWindow& w) {
        if (!w.HasItem(id) || !w.IsItemEnabled(id))
            return;
        if (w.ListSetCurSel(id, index) == -1 && index != -1)
            return;
        w.Notify(id, LBN_SELCHANGE);
    });
}

void ScriptedToolkit::DoubleClick(int id, int index) {
    Queue([id, index](ScriptedWindow& w) {
        if (!w.HasItem(id) || !w.IsItemEnabled(id))
            return;
        if (index < 0 || index >= w.ListGetCount(id))
            return;
        if (w.ListGetCurSel(id) != index) {
            w.ListSetCurSel(id, index);
            w.Notify(id, LBN_SELCHANGE);
        }
        w.Notify(id, LBN_DBLCLK);
    });
}

void ScriptedToolkit::PressEnter() {
    Queue([](ScriptedWindow& w) {
        if (!w.m_dialog.TakesDialogKeys())
            return; // the focused control does nothing with it
        int def = w.Template().DefaultButton();
        if (def != 0) {
            if (w.IsItemEnabled(def))
                w.Notify(def, BN_CLICKED);
            return;
        }
        w.m_dialog.WindowProc(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
}

void ScriptedToolkit::PressEscape() {
    Queue([](ScriptedWindow& w) {
        if (w.m_dialog.TakesDialogKeys())
            w.m_dialog.WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

void ScriptedToolkit::CloseBox() {
    Queue([](ScriptedWindow& w) {
        if (w.HasSystemMenu())
            w.m_dialog.WindowProc(WM_SYSCOMMAND, SC_CLOSE, 0);
    });
}

void ScriptedToolkit::SysCommand(UINT command) {
    Queue([command](ScriptedWindow& w) { w.m_dialog.WindowProc(WM_SYSCOMMAND, command, 0); });
}

void ScriptedToolkit::Menu(UINT command) {
    Queue([command](ScriptedWindow& w) {
        w.m_dialog.WindowProc(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    });
}

void ScriptedToolkit::Tick(UINT timerId) {
    Queue([timerId](ScriptedWindow& w) {
        if (w.m_timers.count(timerId))
            w.m_dialog.WindowProc(WM_TIMER, timerId, 0);
    });
}

void ScriptedToolkit::Paint() {
    Queue([](ScriptedWindow& w) {
        // Paints even when nothing was invalidated, and clears a pending request so that it is not
        // painted twice.
        w.m_paintPending = false;
        w.m_dialog.WindowProc(WM_PAINT, 0, 0);
    });
}

void ScriptedToolkit::Minimize() {
    SysCommand(SC_MINIMIZE);
}
void ScriptedToolkit::Restore() {
    SysCommand(SC_RESTORE);
}

void ScriptedToolkit::Do(std::function<void(ScriptedWindow*)> action) {
    Queue([action = std::move(action)](ScriptedWindow& w) { action(&w); });
}

bool ScriptedToolkit::ShowDocument(const std::string& path, const std::string& title) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    m_documents.emplace_back(path, title);
    return true;
}
