/*
 * Turns a control of a dialog template into a Qt widget, sets its text and paints single widgets
 * onto the screen outside the normal paint cycle. CreateControlWidget picks a factory by kind,
 * then applies text, focus policy, enabled state and visibility in one place. SetControlText shows
 * the translated text and stores the source text as a dynamic property on the widget, from which
 * SourceText reads it back. ShowProgressNow goes through ChangeAndPaintAloneNow to PaintAloneNow,
 * which draws into the window's backing store and flushes that area.
 */
#include "platform/qt/QtControls.h"

#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <qdrawutil.h>

#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslation.h"

namespace {

// In device-independent pixels: at a device pixel ratio of 2, CreateIcon asks the icon for 64 by
// 64 device pixels.
constexpr int kIconSize = 32;
// Room a line edit keeps on each side of its text (the style's frame and margin).
constexpr int kEditTextMargin = 3;
// SetControlText writes and SourceText reads under this name, so both must use the same constant.
constexpr const char* kSourceTextProperty = "pitlarkSourceText";

// The text goes through ToQString rather than ShownText, and SetControlText leaves edits alone, so
// a field's content is not translated.
QLineEdit* CreateEdit(const ControlTemplate& control, QWidget* parent) {
    auto* edit = new QLineEdit(ToQString(control.text), parent);
    edit->setFrame((control.style & WS_BORDER) != 0);
    if (control.style & ES_READONLY) {
        edit->setReadOnly(true);
        // A read-only field shows the window's colour, as such fields always have.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
        // A result longer than its field shows whole in the field's tool tip.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
            // With a contents width of 100 the room is 94: a text 95 pixels wide gets the tool
            // tip, one of 94 clears it with the empty string.
            const int room = edit->contentsRect().width() - 2 * kEditTextMargin;
            edit->setToolTip(edit->fontMetrics().horizontalAdvance(text) > room ? text : QString());
        });
    }
    // QLineEdit puts the cursor behind the text it is given, which would scroll a long text to its
    // end; at 0 its beginning shows.
    edit->setCursorPosition(0);
    return edit;
}

QLabel* CreateStatic(QWidget* parent) {
    auto* label = new QLabel(parent);
    // QLabel would otherwise guess the format and could take text that looks like markup for rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* CreateIcon(QWidget* parent, const QIcon* icon) {
    auto* label = new QLabel(parent);
    // Without an icon the label stays empty but still exists as the control's widget.
    if (icon)
        label->setPixmap(icon->pixmap(QSize(kIconSize, kIconSize), label->devicePixelRatioF()));
    return label;
}

CQtListBox* CreateListBox(const ControlTemplate& control, QWidget* parent) {
    auto* list = new CQtListBox(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy((control.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
    if (!(control.style & WS_BORDER))
        list->setFrameShape(QFrame::NoFrame);
    return list;
}

QPushButton* CreatePushButton(const ControlTemplate& control, QWidget* parent, bool dialogHasDefault) {
    auto* button = new CQtPushButton(parent);
    // The low four bits hold the button type as a number, not as separate flags, so they are
    // compared whole.
    button->setDefault((control.style & 0xF) == BS_DEFPUSHBUTTON);
    // Without a default button Qt would promote the first button to one; Enter is then OK instead.
    if (!dialogHasDefault)
        button->setAutoDefault(false);
    return button;
}

// A flat bar, the groove and the filled part as plain rectangles: the bar paints at every step of a
// check, and the style's gradients cost several times what the rest of a step costs.
class CQtProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::Base));
        // A one-pixel outline covers one pixel more than its rectangle to the right and below,
        // hence the -1 on both sides.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const qint64 span = qint64(maximum()) - minimum();
        // An empty range would divide by zero below, and a bar that has been reset stands below
        // its minimum; both show the bare groove.
        if (span <= 0 || value() <= minimum())
            return;
        // The outline takes one pixel on either side. At width 202, range 0 to 100 and value 50
        // this gives 200 * 50 / 100 = 100 pixels; dividing first would lose the fraction.
        const int filled = static_cast<int>(qint64(width() - 2) * (value() - minimum()) / span);
        painter.fillRect(QRect(1, 1, filled, height() - 2), palette().color(QPalette::Highlight));
    }
};

QProgressBar* CreateProgressBar(QWidget* parent) {
    auto* bar = new CQtProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    // The bar paints itself alone on every position while the thread is busy (ShowProgressNow), so
    // it fills its own background.
    bar->setAutoFillBackground(true);
    return bar;
}

// Kinds that work with the keyboard; CreateControlWidget gives the others Qt::NoFocus whatever
// their style says.
bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ListBox || kind == ControlKind::CheckBox ||
           kind == ControlKind::PushButton;
}

} // namespace

QItemSelectionModel::SelectionFlags CQtListBox::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // Ctrl+click on the selected item makes the base class answer Deselect; selecting the item
    // again keeps it selected.
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return flags;
}

// Layout requests skip QStatusBar and go straight to QWidget. This holds as long as nothing in the
// line changes its height, since QStatusBar measures its items on that event.
bool CQtStatusLine::event(QEvent* event) {
    // The layout itself has been brought up to date before the event reaches the widget.
    if (event->type() == QEvent::LayoutRequest)
        return QWidget::event(event);
    return QStatusBar::event(event);
}

CQtCaptionBar::CQtCaptionBar(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    QFont bold = QApplication::font();
    bold.setBold(true);
    setFont(bold);
    // A label does not fill its background by default, so the Highlight role set next would not
    // show without this.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    setContentsMargins(4, 3, 4, 3);
}

void CQtCaptionBar::mousePressEvent(QMouseEvent* event) {
    // The window system carries out the whole drag, so no mouse moves are tracked here. The handle
    // is null until the native window exists.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QLabel::mousePressEvent(event);
}

// Replaces the style's painting entirely. The order matters: the line first, then a background
// patch that breaks it, then the caption on the patch. With a font height of 16 the line runs at y
// = 8.
void CQtGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    // An etched line; the styles' own group frame starts below the caption.
    qDrawShadeRect(&painter, rect().adjusted(0, lineY, 0, 0), palette(), true, 1, 0);
    if (title().isEmpty())
        return;
    constexpr int kIndent = 6, kGap = 2;
    // A caption 40 pixels wide gets a patch 44 wide starting at x = 6, leaving two pixels between
    // text and line on either side.
    const QRect text(kIndent, 0, metrics.horizontalAdvance(title()) + 2 * kGap, metrics.height());
    painter.fillRect(text, palette().color(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, title());
}

void CQtPushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    constexpr int kInset = 4;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    // The extra -1 makes up for the pen's width: on a button 80 wide the dots run from x = 4 to
    // 75, four pixels clear of either edge.
    painter.drawRect(rect().adjusted(kInset, kInset, -kInset - 1, -kInset - 1));
}

void CQtListBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool startKey = key == Qt::Key_Home || key == Qt::Key_Up || key == Qt::Key_Down;
    if (startKey && count() > 0 && selectionModel()->selectedIndexes().isEmpty() &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // The explicit command selects row 0 even when it already is the current row without being
        // selected.
        setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(0));
        event->accept();
        // Passing the key on as well would let Down move from the first row to the second.
        return;
    }
    QListWidget::keyPressEvent(event);
}

// The parent owns the widget returned. A new ControlKind needs a case in the switch, because the
// code after it uses the widget unconditionally.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent, const QIcon* icon,
                             bool dialogHasDefault) {
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::Edit:
        widget = CreateEdit(control, parent);
        break;
    case ControlKind::Static:
        widget = CreateStatic(parent);
        break;
    case ControlKind::Icon:
        widget = CreateIcon(parent, icon);
        break;
    case ControlKind::ListBox:
        widget = CreateListBox(control, parent);
        break;
    case ControlKind::CheckBox:
        widget = new QCheckBox(parent);
        break;
    case ControlKind::PushButton:
        widget = CreatePushButton(control, parent, dialogHasDefault);
        break;
    case ControlKind::GroupBox:
        widget = new CQtGroupBox(parent);
        break;
    case ControlKind::ProgressBar:
        widget = CreateProgressBar(parent);
        break;
    }
    SetControlText(widget, control.kind, control.text);
    // Without WS_TABSTOP a control can still be focused by a click, but Tab passes over it.
    if (TakesFocus(control.kind))
        widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    else
        widget->setFocusPolicy(Qt::NoFocus);
    widget->setEnabled(!(control.style & WS_DISABLED));
    // A child hidden explicitly stays hidden when its window is shown; the others appear with the
    // window.
    if (!(control.style & WS_VISIBLE))
        widget->hide();
    return widget;
}

// The casts are unchecked, so kind must be the one the widget was created with.
void SetControlText(QWidget* widget, ControlKind kind, const std::string& text) {
    const QString shown = ShownText(text);
    switch (kind) {
    case ControlKind::Static:
        static_cast<QLabel*>(widget)->setText(shown);
        break;
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
        static_cast<QAbstractButton*>(widget)->setText(shown);
        break;
    case ControlKind::GroupBox:
        static_cast<QGroupBox*>(widget)->setTitle(shown);
        break;
    default:
        // Leaves before the property is set, so SourceText gives an empty string for these kinds.
        return;
    }
    // The length is passed along, so a zero byte inside the text does not cut it short.
    widget->setProperty(kSourceTextProperty, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::string SourceText(const QWidget* widget) {
    const QByteArray text = widget->property(kSourceTextProperty).toByteArray();
    return std::string(text.constData(), static_cast<size_t>(text.size()));
}

void ShowProgressNow(QProgressBar* bar, int low, int high, int value) {
    if (bar->minimum() == low && bar->maximum() == high && bar->value() == value)
        return;
    // QProgressBar repaints at once by itself, and a repaint paints everything in the window marked
    // for painting so far.
    ChangeAndPaintAloneNow(bar, [&] {
        // The range goes first because QProgressBar ignores a value outside its range: going from
        // 0..100 to 0..500, a value of 300 would be lost.
        bar->setRange(low, high);
        bar->setValue(value);
    });
}

void ChangeAndPaintAloneNow(QWidget* widget, const std::function<void()>& change) {
    QWindow* surface = widget->window()->windowHandle();
    // A widget whose updates are already held is also just changed, since clearing the attribute
    // below would end the caller's hold early.
    if (!widget->isVisible() || !surface || !surface->isExposed() || !widget->updatesEnabled()) {
        change();
        return;
    }
    // Changed with its updates held, which setUpdatesEnabled(true) would mark for the window's next
    // paint: painted alone here, the widget is not painted again after the handler.
    widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    change();
    widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    PaintAloneNow(widget);
}

void PaintAloneNow(QWidget* widget) {
    QWidget* window = widget->window();
    QBackingStore* store = window->backingStore();
    QWindow* surface = window->windowHandle();
    if (!widget->isVisible() || !store || !surface || !surface->isExposed())
        return;
    // The backing store covers the whole window, so the area is in window coordinates: a widget at
    // (10, 20) in a parent at (30, 40) lies at (40, 60).
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    store->beginPaint(area);
    // Drawing must stay between beginPaint and endPaint. The flags leave out DrawChildren, so
    // child widgets are not painted.
    widget->render(store->paintDevice(), area.topLeft(), QRegion(), QWidget::DrawWindowBackground);
    store->endPaint();
    store->flush(area, surface);
}
