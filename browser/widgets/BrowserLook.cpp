#include "browser/widgets/BrowserLook.h"

#include <QSettings>
#include <QStandardPaths>

#include "browser/BrowserRow.h"

namespace {
constexpr int kLargest = 100000;

bool InRange(int value, int low, int high) {
    return value >= low && value <= high;
}
} // namespace

QString BrowserLookFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pitlark/browser.ini");
}

BrowserLook LoadBrowserLook(const QString& file) {
    BrowserLook look;
    if (file.isEmpty())
        return look;
    const QSettings settings(file, QSettings::IniFormat);
    const QSize size = settings.value("window/size").toSize();
    if (InRange(size.width(), 100, kLargest) && InRange(size.height(), 100, kLargest))
        look.size = size;
    look.maximized = settings.value("window/maximized", false).toBool();
    for (int c = 0; c < kBrowserColumnCount; ++c) {
        bool ok = false;
        const int width = settings.value(QStringLiteral("columns/%1").arg(c)).toInt(&ok);
        if (ok && InRange(width, 8, kLargest))
            look.widths[c] = width;
    }
    bool ok = false;
    const int column = settings.value("sort/column", -1).toInt(&ok);
    if (ok && InRange(column, 0, kBrowserColumnCount - 1)) {
        look.sortColumn = column;
        look.ascending = settings.value("sort/ascending", true).toBool();
    }
    return look;
}

bool SaveBrowserLook(const QString& file, const BrowserLook& look, QString& error) {
    QSettings settings(file, QSettings::IniFormat);
    settings.clear();
    if (look.size)
        settings.setValue("window/size", *look.size);
    settings.setValue("window/maximized", look.maximized);
    for (const auto& [column, width] : look.widths)
        settings.setValue(QStringLiteral("columns/%1").arg(column), width);
    if (look.sortColumn >= 0) {
        settings.setValue("sort/column", look.sortColumn);
        settings.setValue("sort/ascending", look.ascending);
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    error = QStringLiteral("cannot write %1").arg(file);
    return false;
}
