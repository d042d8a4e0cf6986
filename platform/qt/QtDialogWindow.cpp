#include "platform/qt/QtDialogWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include "platform/qt/QtWindowHost.h"

QtDialogWindow::QtDialogWindow(QtWindowHost& host, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_host(host) {
    // Sees this window's exposures, and the program's popups closing wherever they belong.
    qApp->installEventFilter(this);
}

QEvent::Type QtDialogWindow::PaintRequestType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        m_host.OnEnterKey();
        return;
    case Qt::Key_Escape:
        event->accept();
        m_host.OnEscapeKey();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void QtDialogWindow::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_bDrawnFrame)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QtDialogWindow::closeEvent(QCloseEvent* event) {
    // The window closes only when the dialog's code ends it.
    event->ignore();
    m_host.OnCloseBox();
}

void QtDialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    m_host.OnContextMenu(event->globalPos());
}

void QtDialogWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            m_host.RequestPaint();
    }
    QDialog::changeEvent(event);
}

void QtDialogWindow::customEvent(QEvent* event) {
    if (event->type() == PaintRequestType()) {
        m_host.DeliverPaint();
        return;
    }
    QDialog::customEvent(event);
}

bool QtDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && m_host.OnMenuKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
        ClickOutsidePopup(static_cast<QWidget*>(watched), *static_cast<QMouseEvent*>(event));
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
            m_popupShadow += widget->frameGeometry();
    } else if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        // Only the top-level window's exposures are repaints of the window; a child control
        // repainting itself (and the background under it) is not.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED // still the only word on what was exposed
            const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
        QT_WARNING_POP
        if (!UncoversOnlyPopups(exposed))
            m_host.RequestPaint();
        m_popupShadow = QRegion();
    }
    return QDialog::eventFilter(watched, event);
}

void QtDialogWindow::ClickOutsidePopup(QWidget* popup, const QMouseEvent& press) {
    if (popup->windowType() != Qt::Popup || press.button() != Qt::LeftButton)
        return;
    if (popup->rect().contains(press.position().toPoint()))
        return;
    QWidget* under = childAt(mapFromGlobal(press.globalPosition().toPoint()));
    while (under && !qobject_cast<QAbstractButton*>(under) && under != this)
        under = under->parentWidget();
    QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(under);
    if (!button || !button->isEnabled())
        return;
    // After the press that closes it the popup swallows the release. Where the window system
    // replays the press instead, the button is down by the time this runs and clicks by itself.
    QMetaObject::invokeMethod(
        this,
        [button] {
            if (button && button->isEnabled() && !button->isDown())
                button->click();
        },
        Qt::QueuedConnection);
}

bool QtDialogWindow::UncoversOnlyPopups(const QRegion& exposed) const {
    if (m_popupShadow.isEmpty() || exposed.isEmpty())
        return false;
    return exposed.subtracted(m_popupShadow.translated(-mapToGlobal(QPoint(0, 0)))).isEmpty();
}
