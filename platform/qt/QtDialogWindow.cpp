#include "platform/qt/QtDialogWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWindow>

#include "platform/qt/QtWindowHost.h"

QtDialogWindow::QtDialogWindow(QtWindowHost& host, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_host(host) {}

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

void QtDialogWindow::showEvent(QShowEvent* event) {
    // Only the top-level window's exposures are repaints of the window; a child control repainting
    // itself (and the background under it) is not.
    if (!m_pWatchedWindow && windowHandle()) {
        m_pWatchedWindow = windowHandle();
        m_pWatchedWindow->installEventFilter(this);
    }
    QDialog::showEvent(event);
}

void QtDialogWindow::customEvent(QEvent* event) {
    if (event->type() == PaintRequestType()) {
        m_host.DeliverPaint();
        return;
    }
    QDialog::customEvent(event);
}

bool QtDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pWatchedWindow && event->type() == QEvent::Expose && m_pWatchedWindow->isExposed())
        m_host.RequestPaint();
    return QDialog::eventFilter(watched, event);
}
