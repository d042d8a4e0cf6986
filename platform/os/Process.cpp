#include "platform/os/Process.h"

#include "platform/os/Paths.h"

#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef PITLARK_HELP_PAGE
#define PITLARK_HELP_PAGE ""
#endif

extern char** environ;

namespace {
std::function<int(const std::string&)>& Hook() {
    static std::function<int(const std::string&)> hook;
    return hook;
}

}  // namespace

CString HelpPagePath() {
    std::string beside = ExecutableDir() + "/pitlark-help.html";
    if (IsRegularFile(beside)) return CString(beside);
    return CString(PITLARK_HELP_PAGE);
}

int OpenInViewer(const std::string& path) {
    if (Hook()) return Hook()(path);
    char opener[] = "xdg-open";
    std::string arg = path;
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return -1;
    // xdg-open hands the page to the viewer and returns; do not hold the window longer than that.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0 && errno != EINTR) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

int OpenHelpPage() { return OpenInViewer(HelpPagePath().str()); }

void SetViewerHook(std::function<int(const std::string&)> hook) { Hook() = std::move(hook); }
