// A stand-in for a copied program: prints where it finds its two run-time libraries and its help
// page, one line each, "<name>: <path>" or "<name>: none (<reason>)".
#include <dlfcn.h>
#include <link.h>

#include <cstdio>

#include "platform/os/Loader.h"
#include "platform/os/Process.h"

int main() {
    for (const char* name : {"libpitlark-winsock.so", "libpitlark-icmp.so"}) {
        HMODULE module = LoadLibrary(name);
        link_map* map = nullptr;
        if (!module)
            std::printf("%s: none (%s)\n", name, LastLoadFailure().c_str());
        else if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0)
            std::printf("%s: %s\n", name, map->l_name);
    }
    const CString help = HelpPagePath();
    std::printf("%s: %s\n", kHelpPageName, help.IsEmpty() ? "none" : help.c_str());
    return 0;
}
