#pragma once
// The top-level widget of a running dialog. It takes the keys, the close box, the context menu and
// the window system's exposures away from QDialog's own handling and hands them to its host.
#include <QDialog>
#include <QEvent>
#include <QRegion>

class QtWindowHost;

class QtDialogWindow : public QDialog {
public:
    QtDialogWindow(QtWindowHost& host, QWidget* parent, Qt::WindowFlags flags);

    // A one-pixel frame of the window's own, for a window the window manager does not frame.
    void SetDrawnFrame(bool drawn) { m_bDrawnFrame = drawn; }

    // The event that carries a requested repaint through the event queue.
    static QEvent::Type PaintRequestType();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An exposure that only uncovers what a menu or tooltip of the program covered: such popups
    // restore what lay under them, which is no repaint of the window.
    bool UncoversOnlyPopups(const QRegion& exposed) const;

    QtWindowHost& m_host;
    // A click on one of this window's buttons that closes an open menu still clicks the button.
    void ClickOutsidePopup(QWidget* popup, const QMouseEvent& press);

    QRegion m_popupShadow; // screen coordinates, since the last exposure
    bool m_bDrawnFrame = false;
};
