#pragma once
// What assistive technology (a screen reader over the desktop's accessibility bus) hears of a
// dialog's controls.
#include <string>

#include "platform/windowing/ResourceRegistry.h"

class QWidget;

// The name a control is read by: the template's own name for it, else for a field, a list or a bar
// the text of its label (a static text on its row, the one starting nearest its top, else the
// nearest one above it that it lines up under), its trailing dots and spaces cut. Buttons and
// check boxes are read by their own text; empty for them and for a control without a label.
std::string AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control);

// Gives widget the name above, when there is one.
void NameControl(QWidget* widget, const DialogTemplate& dialog, const ControlTemplate& control);
