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

// The size the templates were laid out at: a template of this size takes the desktop's font as it is.
constexpr int kTemplateBaseSize = 8;

// The desktop's font (family and size, as its platform theme gives them), scaled by the template's
// size over kTemplateBaseSize.
QFont DialogFont(const DialogTemplate& dialog, const QFont& desktop);
DialogBaseUnits BaseUnitsOf(const QFont& font);
// x and width scale by cx / 4, y and height by cy / 8, each rounded to the nearest pixel.
QRect DialogRectToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);
