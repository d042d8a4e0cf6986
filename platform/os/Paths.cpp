#include "platform/os/Paths.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

std::string ExecutableDir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string path(buf, static_cast<size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BuildTreeRootAbove(const std::string& start) {
    if (start.empty() || start[0] != '/')
        return {};
    std::string folder = start;
    for (;;) {
        if (IsRegularFile(folder + "/CMakeCache.txt"))
            return folder;
        auto slash = folder.rfind('/');
        if (slash == std::string::npos || folder == "/")
            return {};
        folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
}

std::vector<std::string> ProgramFileFolders(const std::string& installedFromBin,
                                            const std::string& fromBuildRoot) {
    const std::string exe = ExecutableDir();
    if (exe.empty())
        return {};
    std::vector<std::string> folders{exe};
    if (!installedFromBin.empty())
        folders.push_back(exe + "/" + installedFromBin);
    const std::string root = BuildTreeRootAbove(exe);
    if (!root.empty() && !fromBuildRoot.empty())
        folders.push_back(root + "/" + fromBuildRoot);
    return folders;
}

std::string FindInFolders(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        std::string path = folder + "/" + name;
        if (IsRegularFile(path))
            return path;
    }
    return {};
}

void EnsureRuntimeDir() {
    const char* set = std::getenv("XDG_RUNTIME_DIR");
    if (set && set[0])
        return;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/runtime-" + std::to_string(::getuid());
    // Only a folder of our own that nobody else may enter will do; otherwise leave it to the toolkit.
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    if ((st.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
        return;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}
