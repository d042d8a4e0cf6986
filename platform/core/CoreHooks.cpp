#include "platform/core/CoreHooks.h"

namespace {
StringLookup g_lookup = nullptr;
ErrorBox g_box = nullptr;
} // namespace

void SetStringLookup(StringLookup lookup) {
    g_lookup = lookup;
}
void SetErrorBox(ErrorBox box) {
    g_box = box;
}
const char* LookUpString(UINT id) {
    return g_lookup ? g_lookup(id) : nullptr;
}
int ShowErrorBox(const char* text, UINT type) {
    return g_box ? g_box(text, type) : 0;
}
