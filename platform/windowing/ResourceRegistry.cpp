#include "platform/windowing/ResourceRegistry.h"

#include "platform/core/CoreHooks.h"

namespace {
const ResourceSet* g_resources = nullptr;

template <class T> const T* FindById(const std::vector<T>& items, int id) {
    for (const auto& item : items)
        if (static_cast<int>(item.id) == id)
            return &item;
    return nullptr;
}
} // namespace

const ControlTemplate* DialogTemplate::Find(int controlId) const {
    if (controlId == IDC_STATIC)
        return nullptr;
    for (const auto& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

int DialogTemplate::DefaultButton() const {
    for (const auto& c : controls)
        if (c.kind == ControlKind::PushButton && (c.style & 0xF) == BS_DEFPUSHBUTTON)
            return c.id;
    return 0;
}

void AfxSetResources(const ResourceSet* resources) {
    g_resources = resources;
    SetStringLookup(&AfxFindStringResource);
}

const DialogTemplate* AfxFindDialogTemplate(int id) {
    return g_resources ? FindById(g_resources->dialogs, id) : nullptr;
}
const MenuTemplate* AfxFindMenu(int id) {
    return g_resources ? FindById(g_resources->menus, id) : nullptr;
}
const IconResource* AfxFindIcon(int id) {
    return g_resources ? FindById(g_resources->icons, id) : nullptr;
}

const char* AfxFindStringResource(UINT id) {
    if (!g_resources)
        return nullptr;
    const auto* s = FindById(g_resources->strings, static_cast<int>(id));
    return s ? s->text.c_str() : nullptr;
}
