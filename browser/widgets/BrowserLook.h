#pragma once
// What the browser window keeps between runs in the user's configuration folder: its size, the
// widths the user gave columns, and the sort. A missing or damaged file gives nothing remembered.
#include <map>
#include <optional>

#include <QSize>
#include <QString>

struct BrowserLook {
    std::optional<QSize> size; // the window's own size, without the frame
    bool maximized = false;
    std::map<int, int> widths; // column -> pixels, the columns the user sized
    int sortColumn = -1;       // -1: in the file's order
    bool ascending = true;
};

// $XDG_CONFIG_HOME/pitlark/browser.ini (or ~/.config/...).
QString BrowserLookFile();

// An empty file name remembers nothing.
BrowserLook LoadBrowserLook(const QString& file);
// False with the reason when the file cannot be written.
bool SaveBrowserLook(const QString& file, const BrowserLook& look, QString& error);
