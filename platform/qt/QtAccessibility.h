#pragma once
// What assistive technology (a screen reader over the desktop's accessibility bus) hears of a
// dialog's controls.
#include <string>

#include "platform/windowing/ResourceRegistry.h"

class QWidget;

// The name a control is read by: the template's own name for it, else for a field, a list or a bar
// the text of its label, its trailing dots and spaces cut: the static text nearest to it on its
// row or above it in line with it (the one starting nearest its top among equals). Buttons and
// check boxes are read by their own text; empty for them and for a control without a label.
std::string AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control);

// Gives widget the name above, when there is one.
void NameControl(QWidget* widget, const DialogTemplate& dialog, const ControlTemplate& control);
