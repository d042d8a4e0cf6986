#include "browser/widgets/BrowserPlacement.h"

#include <climits>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "browser/BrowserFit.h"

namespace {
ScreenBox Box(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

bool OwnedBy(const QWidget* window, const QWidget& browser) {
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == &browser)
            return true;
    return false;
}

QScreen* ScreenOf(const QWidget& browser, const QWidget* main) {
    if (main && main->screen())
        return main->screen();
    return browser.screen() ? browser.screen() : QGuiApplication::primaryScreen();
}

// The frame the window manager puts round a window, as the main window's shows it.
QMargins FrameOf(const QWidget* window) {
    if (!window || !window->isVisible())
        return {};
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Its own frame once the window manager has put one round it, else the main window's.
QMargins BrowserFrame(const QWidget& browser, const QWidget* main) {
    const QMargins frame = FrameOf(&browser);
    return frame.isNull() ? FrameOf(main) : frame;
}
} // namespace

QWidget* ProgramMainWindow(const QWidget& browser) {
    QWidget* active = QApplication::activeWindow();
    if (active && !OwnedBy(active, browser) && !active->parentWidget())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isWindow() && window->isVisible() && !window->parentWidget() &&
            !OwnedBy(window, browser) && !(window->windowFlags() & Qt::Popup) &&
            window->windowType() != Qt::ToolTip)
            return window;
    return nullptr;
}

void PlaceBrowserWindow(QWidget& browser, QSize wanted, int minimumWidth) {
    PlaceBrowserWindow(browser, wanted, minimumWidth, ProgramMainWindow(browser));
}

void PlaceBrowserWindow(QWidget& browser, QSize wanted, int minimumWidth, const QWidget* main) {
    QScreen* screen = ScreenOf(browser, main);
    if (!screen)
        return;
    const QMargins frame = BrowserFrame(browser, main);
    const int frameWidth = frame.left() + frame.right(), frameHeight = frame.top() + frame.bottom();
    std::optional<ScreenBox> mainFrame;
    if (main)
        mainFrame = Box(main->frameGeometry());
    const ScreenBox placed =
        PlaceBrowser(Box(screen->availableGeometry()), mainFrame, wanted.width() + frameWidth,
                     wanted.height() + frameHeight, minimumWidth + frameWidth);
    browser.setGeometry(placed.x + frame.left(), placed.y + frame.top(), placed.width - frameWidth,
                        placed.height - frameHeight);
}

int WidestBrowserWidth(const QWidget& browser) {
    const QWidget* main = ProgramMainWindow(browser);
    QScreen* screen = ScreenOf(browser, main);
    if (!screen)
        return 0;
    const QMargins frame = BrowserFrame(browser, main);
    const ScreenBox widest = PlaceBrowser(Box(screen->availableGeometry()), std::nullopt, INT_MAX, 1, 0);
    return widest.width - frame.left() - frame.right();
}

bool BrowserIsActive(const QWidget& browser) {
    return OwnedBy(QApplication::activeWindow(), browser);
}
