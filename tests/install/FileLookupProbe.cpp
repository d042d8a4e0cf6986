// A stand-in for a copied program: prints where it finds its two run-time libraries, its help page
// and its German catalog, one line each, "<name>: <path>" or "<name>: none (<reason>)".
#include <dlfcn.h>
#include <link.h>

#include <cstdio>

#include "platform/os/Loader.h"
#include "platform/os/Paths.h"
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
    const std::string catalog = FindInFolders(TranslationFolders(), "pitlark_de.qm");
    std::printf("pitlark_de.qm: %s\n", catalog.empty() ? "none" : catalog.c_str());
    return 0;
}
