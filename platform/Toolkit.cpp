#include "platform/Toolkit.h"

#include <cstdio>
#include <cstdlib>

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

bool Toolkit::IsInstalled() { return g_toolkit != nullptr; }
void Toolkit::Install(Toolkit* toolkit) { g_toolkit = toolkit; }
