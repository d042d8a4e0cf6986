#include "platform/qt/QtDialogUnits.h"

#include <algorithm>

#include <QFontMetrics>

namespace {

int ScaleRounded(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

} // namespace

QFont DialogFont(const DialogTemplate& dialog, const QFont& desktop) {
    QFont font = desktop;
    if (dialog.pointSize <= 0 || dialog.pointSize == kTemplateBaseSize)
        return font;
    // A template that asks for a larger or smaller font keeps that proportion to the desktop's.
    if (desktop.pointSizeF() > 0)
        font.setPointSizeF(desktop.pointSizeF() * dialog.pointSize / kTemplateBaseSize);
    else if (desktop.pixelSize() > 0)
        font.setPixelSize(
            std::max(1, ScaleRounded(desktop.pixelSize(), dialog.pointSize, kTemplateBaseSize)));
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
