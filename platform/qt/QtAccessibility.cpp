/*
 * Works out a control's spoken name from the positions in the dialog template, not from the
 * widgets as laid out. AccessibleNameOf measures the gap to each static text that could be the
 * label and keeps the smallest; NameControl passes the result on and leaves the widget alone when
 * there is none.
 */
#include "platform/qt/QtAccessibility.h"

#include <algorithm>
#include <cstdlib>

#include <QWidget>

#include "platform/qt/QtText.h"

namespace {

bool NeedsLabel(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ListBox || kind == ControlKind::ProgressBar;
}

// The ends are exclusive: spans 10 to 20 and 20 to 30 touch but do not overlap.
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
    const ControlTemplate* best = nullptr;
    int bestGap = 0, bestTop = 0;
    for (const ControlTemplate& label : dialog.controls) {
        if (label.kind != ControlKind::Static || label.text.empty())
            continue;
        int gap = 0;
        // On a shared row the label may stand on either side. One at x 10 and 40 wide, before a
        // field at x 60, has a gap of 10; the 0 covers spans that overlap.
        if (Overlap(label.y, label.cy, control.y, control.cy))
            gap = std::max({0, label.x - (control.x + control.cx), control.x - (label.x + label.cx)});
        else if (label.y + label.cy <= control.y && Overlap(label.x, label.cx, control.x, control.cx))
            gap = control.y - (label.y + label.cy);
        else
            continue;
        const int top = std::abs(label.y - control.y);
        // When gap and top distance are both equal, the label listed first in the template stays.
        if (!best || gap < bestGap || (gap == bestGap && top < bestTop)) {
            best = &label;
            bestGap = gap;
            bestTop = top;
        }
    }
    return best ? Trimmed(best->text) : std::string();
}

void NameControl(QWidget* widget, const DialogTemplate& dialog, const ControlTemplate& control) {
    if (const std::string name = AccessibleNameOf(dialog, control); !name.empty())
        widget->setAccessibleName(ToQString(name));
}
