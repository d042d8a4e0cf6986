#include "platform/os/Loader.h"

#include "platform/os/Paths.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>

#include "platform/core/LastError.h"
#include "platform/core/Translation.h"

// Both relative: the build writes them from the install layout and the build tree's layout.
#ifndef PITLARK_INSTALLED_LIBRARY_DIR
#error "the build defines PITLARK_INSTALLED_LIBRARY_DIR relative to the program's folder"
#endif
#ifndef PITLARK_BUILD_LIBRARY_DIR
#error "the build defines PITLARK_BUILD_LIBRARY_DIR relative to the build tree"
#endif

namespace {
std::vector<std::string>& Override() {
    static std::vector<std::string> folders;
    return folders;
}

thread_local std::string t_lastFailure;

// Where each bare file name was last found. While that library is still loaded, a load of the
// same name is that library again, as the system's own loader answers for a module it holds,
// without searching the folders once more on every load.
std::mutex g_foundLock;
std::map<std::string, std::string>& Found() {
    static std::map<std::string, std::string> found;
    return found;
}

std::string FindLibrary(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    return FindInFolders(LibrarySearchFolders(), name);
}

void* StillLoaded(const std::string& name) {
    std::lock_guard<std::mutex> guard(g_foundLock);
    auto it = Found().find(name);
    return it == Found().end() ? nullptr : ::dlopen(it->second.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

void RememberFound(const std::string& name, const std::string& path) {
    if (name == path)
        return;
    std::lock_guard<std::mutex> guard(g_foundLock);
    Found()[name] = path;
}
} // namespace

std::vector<std::string> LibrarySearchFolders() {
    if (!Override().empty())
        return Override();
    return ProgramFileFolders(PITLARK_INSTALLED_LIBRARY_DIR, PITLARK_BUILD_LIBRARY_DIR);
}

std::string LastLoadFailure() {
    return t_lastFailure;
}

void SetLibrarySearchFolders(std::vector<std::string> folders) {
    Override() = std::move(folders);
    std::lock_guard<std::mutex> guard(g_foundLock);
    Found().clear();
}

HMODULE LoadLibrary(const char* fileName) {
    if (fileName) {
        if (void* loaded = StillLoaded(fileName))
            return static_cast<HMODULE>(loaded);
    }
    std::string path = fileName ? FindLibrary(fileName) : std::string();
    // RTLD_LOCAL keeps the library's exports (some share the C library's names) out of the global
    // scope, so neither the program nor the library itself binds to them by accident.
    void* handle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (path.empty()) {
            t_lastFailure = TranslateText("Window", "not found beside the program or in its library folders");
        } else {
            const char* why = ::dlerror();
            t_lastFailure = why ? std::string(why) : TranslateText("Window", "the loader gave no reason");
        }
        SetLastError(ERROR_MOD_NOT_FOUND);
    } else {
        RememberFound(fileName, path);
    }
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) {
        SetLastError(module ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(module, name);
    // dlsym also searches the libraries this one depends on; only the library's own export counts.
    link_map* own = nullptr;
    link_map* found = nullptr;
    Dl_info info{};
    if (!symbol || ::dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
        !::dladdr1(symbol, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) || found != own) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    if (!module || ::dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
