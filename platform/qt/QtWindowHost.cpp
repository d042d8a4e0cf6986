#include "platform/qt/QtWindowHost.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/core/CString.h"
#include "platform/qt/QtAccessibility.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtDialogUnits.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtTranslation.h"
#include "platform/windowing/CDialog.h"

namespace {

constexpr int kStatusLineHeight = 20;
// Floor for timer periods, so that a period of 0 does not keep the event loop busy.
constexpr UINT kMinimumTimerMs = 10;

Qt::WindowFlags WindowFlagsFor(const DialogTemplate& t) {
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) ? Qt::Window : Qt::Dialog;
    if (!(t.style & WS_CAPTION))
        return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // Drawn by the window itself: window managers add buttons to any bar of theirs.
    if (!(t.style & WS_SYSMENU))
        flags |= Qt::FramelessWindowHint;
    if (t.style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (t.style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    if (t.style & DS_SYSMODAL)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// The menu bar takes Alt pressed and released alone as the start of its keyboard navigation (the
// first menu highlighted, Left and Right, Down or Enter to open, Escape to leave), which Qt's own
// styles leave to the desktop.
class CMenuKeysStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // Some styles highlight a menu bar item only while its menu is open; the item that keyboard
    // navigation (or the pointer) is on is highlighted here too, so the user sees where it is.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            element == CE_MenuBarItem && item && (item->state & State_Selected)) {
            QStyleOptionMenuItem shown(*item);
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The letter that opens a menu from the keyboard: its mnemonic, else its first letter.
QChar MenuLetter(const QString& title) {
    const int amp = title.indexOf('&');
    if (amp >= 0 && amp + 1 < title.size())
        return title[amp + 1].toUpper();
    return title.isEmpty() ? QChar() : title[0].toUpper();
}

// While one of these is alive, list selection changes are not reported to the dialog, because they
// come from the program and not the user. It is a counter and not a flag, so scopes may nest and
// the inner one does not end the silence of the outer.
struct QuietScope {
    int& depth;
    explicit QuietScope(int& d) : depth(d) { ++depth; }
    ~QuietScope() { --depth; }
};

void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items, const std::function<void(UINT)>& command) {
    for (const MenuItem& item : items) {
        if (!item.items.empty()) {
            AddMenuItems(menu->addMenu(ShownText(item.text)), item.items, command);
        } else if (item.id == 0 && item.text.empty()) {
            menu->addSeparator();
        } else {
            const UINT id = item.id;
            // As in a menu template, the text after a tab names the item's key.
            const QStringList parts = ShownText(item.text).split('\t');
            QAction* action = menu->addAction(parts.front());
            if (parts.size() > 1)
                action->setShortcut(QKeySequence(parts[1]));
            QObject::connect(action, &QAction::triggered, menu, [command, id] { command(id); });
        }
    }
}

} // namespace

QtWindowHost::QtWindowHost(QtToolkit& toolkit, CDialog& dialog, const DialogTemplate& dialogTemplate,
                           QWidget* parent)
    : m_toolkit(toolkit), m_dialog(dialog), m_template(dialogTemplate),
      m_pWindow(std::make_unique<QtDialogWindow>(*this, parent, WindowFlagsFor(dialogTemplate))) {
    m_pWindow->setWindowTitle(ShownText(dialogTemplate.caption));
    m_pWindow->setFont(DialogFont(dialogTemplate, QApplication::font()));
    // A window without an owner blocks nothing (the server browser beside the main window takes input).
    m_pWindow->setWindowModality(parent ? Qt::ApplicationModal : Qt::NonModal);
    m_pWindow->setSizeGripEnabled(false);
    BuildControls(dialogTemplate);
}

QtWindowHost::~QtWindowHost() {
    // Widgets being torn down may still signal; nothing reaches the dialog any more.
    m_bDestroying = true;
    // Destroyed here and not with the other members, so that the fields read by late signal
    // handlers, m_bDestroying first of all, still exist.
    m_pWindow.reset();
}

void QtWindowHost::BuildControls(const DialogTemplate& dialogTemplate) {
    const DialogBaseUnits units = BaseUnitsOf(m_pWindow->font());
    m_pClient = new QWidget(m_pWindow.get());
    m_pClient->setFixedSize(DialogRectToPixels(units, 0, 0, dialogTemplate.cx, dialogTemplate.cy).size());

    auto* layout = new QVBoxLayout(m_pWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BuildMenuBar(dialogTemplate);
    if ((dialogTemplate.style & WS_CAPTION) && !(dialogTemplate.style & WS_SYSMENU)) {
        m_pCaptionBar = new CQtCaptionBar(ShownText(dialogTemplate.caption), m_pWindow.get());
        layout->addWidget(m_pCaptionBar);
        layout->setContentsMargins(1, 1, 1, 1);
        m_pWindow->SetDrawnFrame(true);
    }
    layout->addWidget(m_pClient);

    std::vector<QWidget*> groupBoxes;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        const QIcon* icon = control.kind == ControlKind::Icon
                                ? m_toolkit.IconFromHandle(m_toolkit.LoadIcon(control.iconId))
                                : nullptr;
        QWidget* widget = CreateControlWidget(control, m_pClient, icon, dialogTemplate.DefaultButton() != 0);
        QRect rect = DialogRectToPixels(units, control.x, control.y, control.cx, control.cy);
        if (control.kind == ControlKind::Icon)
            rect.setSize(QSize(32, 32)); // an icon control fits its icon
        // The desktop's font, or a translation, may set a text wider than the template's font did; it
        // stays on one line and is shown whole.
        if (control.kind == ControlKind::Static || control.kind == ControlKind::CheckBox)
            rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
        widget->setGeometry(rect);
        NameControl(widget, dialogTemplate, control);
        if (control.kind == ControlKind::GroupBox)
            groupBoxes.push_back(widget);
        if (control.style & WS_TABSTOP && widget->focusPolicy() != Qt::NoFocus)
            m_tabStops.push_back(widget);
        if (control.id != IDC_STATIC && !m_items.count(control.id)) {
            m_items[control.id] = {control.kind, widget};
            Connect(control.id, control.kind, widget);
        }
    }
    // A group box frames the controls inside it, so it lies behind them.
    for (QWidget* box : groupBoxes)
        box->lower();
    for (size_t i = 1; i < m_tabStops.size(); ++i)
        QWidget::setTabOrder(m_tabStops[i - 1], m_tabStops[i]);
}

void QtWindowHost::BuildMenuBar(const DialogTemplate& dialogTemplate) {
    const MenuTemplate* menu = dialogTemplate.menuId ? AfxFindMenu(dialogTemplate.menuId) : nullptr;
    if (!menu)
        return;
    auto* bar = new QMenuBar(m_pWindow.get());
    bar->setNativeMenuBar(false);
    auto* keysStyle = new CMenuKeysStyle;
    keysStyle->setParent(bar);
    bar->setStyle(keysStyle);
    bar->setFont(QApplication::font(bar)); // menus keep the desktop's font, not the dialog's
    m_pMenuBar = bar;
    auto command = [this](UINT id) { Send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0); };
    for (const MenuItem& popup : menu->popups)
        AddMenuItems(bar->addMenu(ShownText(popup.text)), popup.items, command);
    m_pWindow->layout()->setMenuBar(bar);
}

void QtWindowHost::Connect(int id, ControlKind kind, QWidget* widget) {
    switch (kind) {
    case ControlKind::Edit:
        QObject::connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, widget,
                         [this, id] { Notify(id, EN_CHANGE); });
        break;
    case ControlKind::ListBox: {
        auto* list = static_cast<QListWidget*>(widget);
        QObject::connect(list, &QListWidget::itemSelectionChanged, widget, [this, id] {
            if (m_nQuiet == 0)
                Notify(id, LBN_SELCHANGE);
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, widget,
                         [this, id] { Notify(id, LBN_DBLCLK); });
        break;
    }
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
        QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, widget,
                         [this, id] { Notify(id, BN_CLICKED); });
        break;
    default:
        break;
    }
}

template <class W> W* QtWindowHost::ItemAs(int id, ControlKind kind) const {
    auto it = m_items.find(id);
    return it != m_items.end() && it->second.kind == kind ? static_cast<W*>(it->second.widget) : nullptr;
}

LRESULT QtWindowHost::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_bDestroying)
        return 0;
    return m_dialog.WindowProc(message, wParam, lParam);
}

// The id goes in the low word of wParam and the notification code in the high word.
void QtWindowHost::Notify(int id, WORD code) {
    Send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), kFromControl);
}

// Enter and Escape send their command even when the dialog has no such button; lParam is then 0,
// as there is no control it could come from.
void QtWindowHost::KeyCommand(int id) {
    Send(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), HasItem(id) ? kFromControl : 0);
}

int QtWindowHost::RunModal() {
    if (!m_bEnded) {
        m_pWindow->show();
        // A window framed by itself is not always given the focus by the window manager.
        if (m_pCaptionBar)
            m_pWindow->activateWindow();
        QEventLoop loop;
        m_pLoop = &loop;
        if (!m_bEnded)
            loop.exec();
        m_pLoop = nullptr;
    }
    StopTimers();
    m_pWindow->hide();
    // Only EndDialog ends the loop, unless the whole application is quitting.
    return m_bEnded ? m_nResult : IDCANCEL;
}

void QtWindowHost::FocusFirstTabStop() {
    for (QWidget* widget : m_tabStops) {
        if (!widget->isEnabled() || widget->isHidden())
            continue;
        widget->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->selectAll();
        return;
    }
}

void QtWindowHost::OnEnterKey() {
    QWidget* focus = m_pWindow->focusWidget();
    for (const auto& [id, item] : m_items) {
        if (item.widget == focus && item.kind == ControlKind::PushButton) {
            if (focus->isEnabled())
                Notify(id, BN_CLICKED);
            return;
        }
    }
    if (!m_dialog.TakesDialogKeys())
        return;
    if (const int defaultId = m_template.DefaultButton()) {
        if (IsItemEnabled(defaultId))
            Notify(defaultId, BN_CLICKED);
        return;
    }
    KeyCommand(IDOK);
}

void QtWindowHost::OnEscapeKey() {
    if (m_dialog.TakesDialogKeys())
        KeyCommand(IDCANCEL);
}

void QtWindowHost::OnCloseBox() {
    if (!m_bEnded)
        Send(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void QtWindowHost::OnContextMenu(const QPoint& globalPos) {
    if (m_systemMenu.empty() || m_bEnded)
        return;
    QMenu menu(m_pWindow.get());
    for (const SystemMenuItem& item : m_systemMenu) {
        if (item.flags & MF_SEPARATOR)
            menu.addSeparator();
        else
            menu.addAction(ShownText(item.text))->setData(item.id);
    }
    if (QAction* chosen = menu.exec(globalPos); chosen && !m_bEnded)
        Send(WM_SYSCOMMAND, chosen->data().toUInt(), 0);
}

bool QtWindowHost::OnMenuKey(const QKeyEvent& event) {
    if (!m_pMenuBar || m_bEnded)
        return false;
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    if (key == Qt::Key_F10 && mods == Qt::NoModifier) {
        // Handed to the menu bar as the lone Alt press and release that it navigates on.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_pWindow.get();
        QKeyEvent overrideAlt(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(target, &overrideAlt);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        return true;
    }
    const bool letter = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (mods != Qt::AltModifier || !letter)
        return false;
    for (QAction* action : m_pMenuBar->actions()) {
        if (action->isEnabled() && MenuLetter(action->text()) == QChar(key)) {
            m_pMenuBar->setActiveAction(action);
            return true;
        }
    }
    return true; // no menu has the letter: nothing happens, and nothing is typed
}

void QtWindowHost::RequestPaint() {
    if (m_bPaintPending || m_bEnded)
        return;
    m_bPaintPending = true;
    QCoreApplication::postEvent(m_pWindow.get(), new QEvent(QtDialogWindow::PaintRequestType()));
}

void QtWindowHost::DeliverPaint() {
    m_bPaintPending = false;
    if (!m_bEnded && m_pWindow->isVisible())
        Send(WM_PAINT, 0, 0);
}

void QtWindowHost::EndDialog(int result) {
    m_nResult = result;
    if (m_bEnded)
        return;
    m_bEnded = true;
    StopTimers();
    m_pWindow->hide();
    if (m_pLoop)
        m_pLoop->exit();
}

void QtWindowHost::SetTitle(const std::string& text) {
    m_pWindow->setWindowTitle(ShownText(text));
    if (m_pCaptionBar)
        m_pCaptionBar->setText(ShownText(text));
}

QWidget* QtWindowHost::ItemWidget(int id) const {
    if (m_pStatusBar && id == m_nStatusId)
        return m_pStatusBar;
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.widget;
}

bool QtWindowHost::HasItem(int id) const {
    return ItemWidget(id) != nullptr;
}

std::string QtWindowHost::GetItemText(int id) const {
    if (m_pStatusBar && id == m_nStatusId && !m_items.count(id))
        return SourceText(m_pStatusLabel);
    auto it = m_items.find(id);
    if (it == m_items.end())
        return {};
    QWidget* widget = it->second.widget;
    switch (it->second.kind) {
    case ControlKind::Edit:
        return FromQString(static_cast<QLineEdit*>(widget)->text());
    case ControlKind::Static:
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
    case ControlKind::GroupBox:
        return SourceText(widget);
    default:
        return {};
    }
}

void QtWindowHost::SetItemText(int id, const std::string& text) {
    if (m_pStatusBar && id == m_nStatusId && !m_items.count(id)) {
        SetStatusText(text);
        return;
    }
    auto it = m_items.find(id);
    if (it == m_items.end())
        return;
    QWidget* widget = it->second.widget;
    const QString value = ToQString(text);
    switch (it->second.kind) {
    case ControlKind::Edit: {
        // Unchanged text is left alone, so a transfer keeps the caret where the user has it.
        auto* edit = static_cast<QLineEdit*>(widget);
        if (edit->text() == value)
            return;
        edit->setText(value);
        edit->setCursorPosition(0);
        break;
    }
    case ControlKind::Static:
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
    case ControlKind::GroupBox:
        SetControlText(widget, it->second.kind, text);
        break;
    default:
        break;
    }
}

int QtWindowHost::GetCheck(int id) const {
    auto* box = ItemAs<QCheckBox>(id, ControlKind::CheckBox);
    return box && box->isChecked() ? 1 : 0;
}

void QtWindowHost::SetCheck(int id, int state) {
    if (auto* box = ItemAs<QCheckBox>(id, ControlKind::CheckBox))
        box->setChecked(state != 0);
}

void QtWindowHost::EnableItem(int id, bool enable) {
    if (QWidget* widget = ItemWidget(id))
        widget->setEnabled(enable);
}

// An unknown id counts as disabled.
bool QtWindowHost::IsItemEnabled(int id) const {
    QWidget* widget = ItemWidget(id);
    return widget && widget->isEnabled();
}

void QtWindowHost::SetFocusItem(int id) {
    if (QWidget* widget = ItemWidget(id))
        widget->setFocus(Qt::OtherFocusReason);
}

int QtWindowHost::ListAddString(int id, const std::string& text) {
    auto* list = ItemAs<QListWidget>(id, ControlKind::ListBox);
    if (!list)
        return LB_ERR;
    int row = list->count();
    if (const ControlTemplate* control = m_template.Find(id); control && (control->style & LBS_SORT)) {
        // After every item that does not sort after the new one, as a sorted list box inserts.
        const CString value(text);
        row = 0;
        while (row < list->count() && value.CompareNoCase(FromQString(list->item(row)->text()).c_str()) >= 0)
            ++row;
    }
    QuietScope quiet(m_nQuiet);
    auto* item = new QListWidgetItem(ToQString(text));
    // Read without the line's padding and line end, which the list shows as nothing.
    item->setData(Qt::AccessibleTextRole, item->text().trimmed());
    list->insertItem(row, item);
    return row;
}

int QtWindowHost::ListGetCurSel(int id) const {
    auto* list = ItemAs<QListWidget>(id, ControlKind::ListBox);
    if (!list)
        return LB_ERR;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? LB_ERR : selected.front().row();
}

int QtWindowHost::ListSetCurSel(int id, int index) {
    auto* list = ItemAs<QListWidget>(id, ControlKind::ListBox);
    if (!list)
        return LB_ERR;
    QuietScope quiet(m_nQuiet);
    if (index < 0 || index >= list->count()) {
        // No item there: no selection. Clearing with -1 answers LB_ERR too, though nothing failed.
        list->clearSelection();
        return LB_ERR;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
    return index;
}

void QtWindowHost::ListResetContent(int id) {
    auto* list = ItemAs<QListWidget>(id, ControlKind::ListBox);
    if (!list)
        return;
    QuietScope quiet(m_nQuiet);
    list->clear();
}

int QtWindowHost::ListGetCount(int id) const {
    auto* list = ItemAs<QListWidget>(id, ControlKind::ListBox);
    return list ? list->count() : 0;
}

std::string QtWindowHost::ListGetText(int id, int index) const {
    auto* list = ItemAs<QListWidget>(id, ControlKind::ListBox);
    if (!list || index < 0 || index >= list->count())
        return {};
    return FromQString(list->item(index)->text());
}

void QtWindowHost::ProgressSetRange(int id, int low, int high) {
    if (auto* bar = ItemAs<QProgressBar>(id, ControlKind::ProgressBar)) {
        // std::clamp needs low <= high, so a reversed range shrinks to a single point: 10 to 5
        // becomes 10 to 10. The position is pulled into the new range, so 80 becomes 50 when the
        // range changes to 0 to 50.
        high = std::max(low, high);
        ShowProgressNow(bar, low, high, std::clamp(bar->value(), low, high));
    }
}

void QtWindowHost::ProgressSetPos(int id, int pos) {
    // Out-of-range positions stop at the ends, where Qt would ignore them.
    if (auto* bar = ItemAs<QProgressBar>(id, ControlKind::ProgressBar))
        ShowProgressNow(bar, bar->minimum(), bar->maximum(), std::clamp(pos, bar->minimum(), bar->maximum()));
}

void QtWindowHost::CreateStatusLine(int id, DWORD, const RECT&) {
    // A one-part line docked along the bottom edge, whatever rectangle was asked for.
    if (!m_pStatusBar) {
        m_pStatusBar = new CQtStatusLine(m_pClient);
        m_pStatusBar->setSizeGripEnabled(false);
        m_pStatusLabel = new QLabel(m_pStatusBar);
        m_pStatusLabel->setTextFormat(Qt::PlainText);
        m_pStatusBar->setAccessibleName(QStringLiteral("Status"));
        m_pStatusBar->addWidget(m_pStatusLabel, 1);
        const int height = std::max(kStatusLineHeight, m_pStatusBar->sizeHint().height());
        m_pStatusBar->setGeometry(0, m_pClient->height() - height, m_pClient->width(), height);
        m_pStatusBar->raise();
        m_pStatusBar->show();
    }
    m_nStatusId = id;
}

void QtWindowHost::SetStatusText(const std::string& text) {
    if (!m_pStatusLabel)
        return;
    // On screen at once: the text usually tells of a wait that blocks the event loop.
    ChangeAndPaintAloneNow(m_pStatusLabel,
                           [&] { SetControlText(m_pStatusLabel, ControlKind::Static, text); });
    // Read out as the status line's text changing: the label's name is what it says.
    m_pStatusLabel->setAccessibleName(m_pStatusLabel->text());
}

void QtWindowHost::SetTimer(UINT id, UINT periodMs) {
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_pWindow.get());
        QObject::connect(timer, &QTimer::timeout, m_pWindow.get(), [this, id] {
            if (!m_bEnded)
                Send(WM_TIMER, id, 0);
        });
    }
    timer->start(static_cast<int>(std::max(periodMs, kMinimumTimerMs)));
}

void QtWindowHost::StopTimers() {
    for (auto& [id, timer] : m_timers)
        timer->stop();
}

void QtWindowHost::Invalidate(bool) {
    // Only the dialog's paint message: every widget repaints itself when what it shows changes,
    // so marking the whole window would paint all of it again for the few fields that change.
    RequestPaint();
}

bool QtWindowHost::IsIconic() const {
    return m_pWindow->isMinimized();
}

void QtWindowHost::BringToFront() {
    if (m_pWindow->isMinimized())
        m_pWindow->showNormal();
    m_pWindow->raise();
    m_pWindow->activateWindow();
}

bool QtWindowHost::HasSystemMenu() const {
    return (m_template.style & WS_SYSMENU) != 0;
}

// Just recorded here; OnContextMenu builds a fresh menu from the list each time, so items added
// later show up.
void QtWindowHost::AppendSystemMenu(UINT flags, UINT id, const std::string& text) {
    m_systemMenu.push_back({flags, id, text});
}

void QtWindowHost::SetIcon(HICON icon, bool big) {
    const QIcon* image = m_toolkit.IconFromHandle(icon);
    if (!image)
        return;
    (big ? m_bigIcon : m_smallIcon) = *image;
    ApplyIcons();
}

void QtWindowHost::ApplyIcons() {
    // One icon for both: every size it has goes to the window manager.
    if (m_bigIcon.cacheKey() == m_smallIcon.cacheKey() || m_smallIcon.isNull() || m_bigIcon.isNull()) {
        m_pWindow->setWindowIcon(m_bigIcon.isNull() ? m_smallIcon : m_bigIcon);
        return;
    }
    QIcon icon;
    if (!m_bigIcon.isNull())
        icon.addPixmap(m_bigIcon.pixmap(32, 32));
    if (!m_smallIcon.isNull())
        icon.addPixmap(m_smallIcon.pixmap(16, 16));
    m_pWindow->setWindowIcon(icon);
}

// Measures the client area alone: the menu bar and drawn caption lie outside it, while the status
// line lies within.
RECT QtWindowHost::GetClientRect() const {
    RECT rect;
    rect.right = m_pClient->width();
    rect.bottom = m_pClient->height();
    return rect;
}

// A minimised window is drawn by the desktop from the window icon; the application paints nothing there.
HDC QtWindowHost::BeginPaint() {
    return reinterpret_cast<HDC>(&m_paintContext);
}
void QtWindowHost::EndPaint(HDC) {}
void QtWindowHost::EraseIconBackground(HDC) {}
void QtWindowHost::DrawIcon(HDC, int, int, HICON) {}

void QtWindowHost::DefaultSysCommand(UINT command, LPARAM) {
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        // Through the window procedure, so the dialog's map sees the Cancel command.
        Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
    case SC_MINIMIZE:
        m_pWindow->showMinimized();
        break;
    case SC_RESTORE:
        if (m_pWindow->isMinimized())
            m_pWindow->showNormal();
        break;
    default:
        break;
    }
}
