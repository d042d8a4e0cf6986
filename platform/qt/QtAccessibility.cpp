#include "platform/qt/QtAccessibility.h"

#include <cstdlib>

#include <QWidget>

#include "platform/qt/QtText.h"

namespace {

bool NeedsLabel(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ListBox || kind == ControlKind::ProgressBar;
}

bool Overlap(int a, int aLength, int b, int bLength) {
    return a < b + bLength && b < a + aLength;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

std::string AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control) {
    if (!control.name.empty())
        return control.name;
    if (!NeedsLabel(control.kind))
        return {};
    const ControlTemplate* beside = nullptr;
    const ControlTemplate* above = nullptr;
    for (const ControlTemplate& label : dialog.controls) {
        if (label.kind != ControlKind::Static || label.text.empty())
            continue;
        if (Overlap(label.y, label.cy, control.y, control.cy)) {
            if (!beside || std::abs(label.y - control.y) < std::abs(beside->y - control.y))
                beside = &label;
        } else if (label.y + label.cy <= control.y && Overlap(label.x, label.cx, control.x, control.cx)) {
            if (!above || label.y > above->y)
                above = &label;
        }
    }
    const ControlTemplate* chosen = beside ? beside : above;
    return chosen ? Trimmed(chosen->text) : std::string();
}

void NameControl(QWidget* widget, const DialogTemplate& dialog, const ControlTemplate& control) {
    if (const std::string name = AccessibleNameOf(dialog, control); !name.empty())
        widget->setAccessibleName(ToQString(name));
}
