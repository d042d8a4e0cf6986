#pragma once
// One control of a dialog template as a Qt widget.
#include <functional>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "platform/windowing/ResourceRegistry.h"

class QIcon;
class QProgressBar;

// The classic single-selection list: a click always selects the item under it and never clears
// the selection (no Ctrl+click deselection, a click below the last item changes nothing).
class CQtListBox : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    // With nothing selected, Home, Up and Down select the first item, as the classic list does;
    // Qt would move on from its hidden current row instead.
    void keyPressEvent(QKeyEvent* event) override;
};

// A group box as dialog templates draw it: the frame's top line runs through the middle of the
// caption, so the box's top edge is where the caption sits and all of its height is inside.
class CQtGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A push button that shows its keyboard focus as a dotted rectangle inside its frame: styles mark
// the default button the way they mark focus, so on the default button focus would not show.
class CQtPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The title bar of a window whose template has one without a system menu: the window manager's
// own bar would bring close, minimise and maximise buttons the template does not have. A drag on
// it moves the window.
class CQtCaptionBar : public QLabel {
public:
    explicit CQtCaptionBar(const QString& caption, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The one-part status line. A new text of another length asks for a new layout, on which
// QStatusBar repaints the whole line; the line keeps its height and the text repaints itself, so
// that second paint is left out.
class CQtStatusLine : public QStatusBar {
public:
    using QStatusBar::QStatusBar;

protected:
    bool event(QEvent* event) override;
};

// The widget with the template's text, styles and focus policy; icon is the picture of an icon
// control; dialogHasDefault tells whether the template has a default push button.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent, const QIcon* icon,
                             bool dialogHasDefault);

// Shows text on a static, check box, push button or group box in the user's language, keeping the
// English text for SourceText; other kinds are left alone.
void SetControlText(QWidget* widget, ControlKind kind, const std::string& text);
// The text the dialog's code gave the control, as it gave it (English).
std::string SourceText(const QWidget* widget);

// Gives the bar its range and position and shows it at once, as a progress control does while the
// thread that moves it is busy; only the bar is painted then, the rest of the window at the next
// pass of the event loop.
void ShowProgressNow(QProgressBar* bar, int low, int high, int value);
// Paints the widget alone onto the screen at once. QWidget::repaint would also paint everything
// else the window has marked for painting, which during a check is most of it.
void PaintAloneNow(QWidget* widget);
// Makes the change (a text, a position) and paints the widget alone at once, leaving nothing of it
// for the window's next paint; a widget that is not on screen is only changed.
void ChangeAndPaintAloneNow(QWidget* widget, const std::function<void()>& change);
