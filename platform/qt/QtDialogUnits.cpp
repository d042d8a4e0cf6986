#include "platform/qt/QtDialogUnits.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>

#include "platform/qt/QtText.h"

namespace {

int ScaleRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

} // namespace

QFont DialogFont(const DialogTemplate& dialog) {
    const QString family = ToQString(dialog.fontName);
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        font.setFamily(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    if (dialog.pointSize > 0)
        font.setPointSize(dialog.pointSize);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    // The average over the alphabet in both cases, rounded, as dialog managers have long measured it.
    static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(kAlphabet);
    return {std::max(1, (width / 26 + 1) / 2), std::max(1, metrics.height())};
}

QRect DialogRectToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(ScaleRounded(x, units.cx, 4), ScaleRounded(y, units.cy, 8), ScaleRounded(cx, units.cx, 4),
                 ScaleRounded(cy, units.cy, 8));
}
