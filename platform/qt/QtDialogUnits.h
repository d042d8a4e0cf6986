#pragma once
// Dialog units to pixels through the dialog font's metrics, so a window keeps its template's
// proportions at any font size.
#include <QFont>
#include <QRect>

#include "platform/windowing/ResourceRegistry.h"

// The font's average character width and its height, in pixels.
struct DialogBaseUnits {
    int cx;
    int cy;
};

// The template's font, or the system's sans serif at the template's size when that family is missing.
QFont DialogFont(const DialogTemplate& dialog);
DialogBaseUnits BaseUnitsOf(const QFont& font);
// x and width scale by cx / 4, y and height by cy / 8, each rounded to the nearest pixel.
QRect DialogRectToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);
