#pragma once
// The browser among the program's windows: which one is the main window, where the browser
// opens beside it on its screen, and the program's icon it shares.
#include <QSize>

class QWidget;

// The program's main window as the browser sees it: the active top-level window that is not the
// browser's, else the first visible one without a parent; nullptr when there is none.
QWidget* ProgramMainWindow(const QWidget& browser);

// Puts the browser (not shown yet, or shown) wanted pixels large inside its screen's available
// area, beside the main window where there is room; main is ProgramMainWindow's unless given.
void PlaceBrowserWindow(QWidget& browser, QSize wanted, int minimumWidth);
void PlaceBrowserWindow(QWidget& browser, QSize wanted, int minimumWidth, const QWidget* main);

// The widest the browser's inside may be on its screen (as PlaceBrowserWindow allows it); 0 when there
// is no screen.
int WidestBrowserWidth(const QWidget& browser);

// True when the active window is the browser or one of its dialogs.
bool BrowserIsActive(const QWidget& browser);
