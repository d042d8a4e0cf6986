#include "bench/BareDialogLayout.h"

#include <fstream>

#include "browser/BrowserRow.h"
#include "platform/windowing/ResourceRegistry.h"
#include "resources/PitlarkResources.h"
#include "resources/ResourceIds.h"

namespace {
const char* KindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
        return "edit";
    case ControlKind::Static:
        return "static";
    case ControlKind::Icon:
        return "icon";
    case ControlKind::ListBox:
        return "list";
    case ControlKind::CheckBox:
        return "check";
    case ControlKind::PushButton:
        return "push";
    case ControlKind::GroupBox:
        return "group";
    case ControlKind::ProgressBar:
        return "progress";
    }
    return "static";
}

int Flags(const ControlTemplate& c) {
    return ((c.style & WS_BORDER) ? kBareBorder : 0) | ((c.style & ES_READONLY) ? kBareReadOnly : 0) |
           (c.kind == ControlKind::PushButton && (c.style & 0xF) == BS_DEFPUSHBUTTON ? kBareDefault : 0) |
           ((c.style & WS_VSCROLL) ? kBareVScroll : 0) | ((c.style & WS_DISABLED) ? kBareDisabled : 0) |
           ((c.style & WS_TABSTOP) ? kBareTabStop : 0);
}
} // namespace

bool WriteBareDialogDescription(const std::string& path) {
    const ResourceSet& resources = PitlarkResources();
    const DialogTemplate* dialog = nullptr;
    for (const DialogTemplate& d : resources.dialogs)
        if (d.id == IDD_SERVERFINDER_DIALOG)
            dialog = &d;
    if (!dialog)
        return false;
    std::ofstream out(path, std::ios::trunc);
    out << "dialog\t" << dialog->cx << '\t' << dialog->cy << '\t' << dialog->pointSize << '\t'
        << dialog->fontName << '\t' << dialog->caption << '\n';
    for (const MenuTemplate& menu : resources.menus) {
        if (menu.id != dialog->menuId)
            continue;
        for (const MenuItem& popup : menu.popups) {
            out << "menu\t" << popup.text << '\n';
            for (const MenuItem& item : popup.items) {
                const size_t tab = item.text.find('\t');
                out << "item\t" << item.text.substr(0, tab);
                if (tab != std::string::npos)
                    out << '\t' << item.text.substr(tab + 1);
                out << '\n';
            }
        }
    }
    for (const char* header : BrowserHeaders())
        out << "header\t" << header << '\n';
    for (const ControlTemplate& c : dialog->controls)
        out << "control\t" << KindName(c.kind) << '\t' << c.x << '\t' << c.y << '\t' << c.cx << '\t' << c.cy
            << '\t' << Flags(c) << '\t' << c.text << '\n';
    out << "status\n";
    return static_cast<bool>(out.flush());
}
