#include "platform/windowing/Toolkit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/CoreHooks.h"
#include "platform/windowing/CWinApp.h"

namespace {
Toolkit* g_toolkit = nullptr;
}

Toolkit& Toolkit::Instance() {
    if (!g_toolkit) {
        std::fputs("pitlark: no window toolkit installed\n", stderr);
        std::abort();
    }
    return *g_toolkit;
}

bool Toolkit::IsInstalled() {
    return g_toolkit != nullptr;
}
void Toolkit::Install(Toolkit* toolkit) {
    g_toolkit = toolkit;
    SetErrorBox(toolkit ? +[](const char* text, UINT type) { return AfxMessageBox(text, type); } : nullptr);
}
