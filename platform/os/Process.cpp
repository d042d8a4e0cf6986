#include "platform/os/Process.h"

#include "platform/core/Translation.h"
#include "platform/os/Paths.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Both relative: the build writes them from the install layout and the build tree's layout.
#ifndef PITLARK_INSTALLED_HELP_DIR
#error "the build defines PITLARK_INSTALLED_HELP_DIR relative to the program's folder"
#endif
#ifndef PITLARK_BUILD_HELP_DIR
#error "the build defines PITLARK_BUILD_HELP_DIR relative to the build tree"
#endif

extern char** environ;

namespace {
std::function<int(const std::string&)>& Hook() {
    static std::function<int(const std::string&)> hook;
    return hook;
}

constexpr const char* kOpener = "xdg-open";

// An opener that outlives the wait must still be collected, or it stays a zombie for the
// program's whole life.
void ReapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}
} // namespace

CString HelpPagePath() {
    return CString(
        FindInFolders(ProgramFileFolders(PITLARK_INSTALLED_HELP_DIR, PITLARK_BUILD_HELP_DIR), kHelpPageName));
}

std::vector<std::string> TranslationFolders() {
    std::vector<std::string> folders = ProgramFileFolders(PITLARK_INSTALLED_HELP_DIR, PITLARK_BUILD_HELP_DIR);
    for (std::string& folder : folders)
        folder += "/translations";
    return folders;
}

std::unique_ptr<ViewerRun> ViewerRun::Finished(int status) {
    auto run = std::make_unique<ViewerRun>(-1);
    run->m_status = status;
    return run;
}

ViewerRun::~ViewerRun() {
    if (m_pid > 0 && !m_status)
        ReapLater(m_pid);
}

std::optional<int> ViewerRun::Poll() {
    if (m_status || m_pid <= 0)
        return m_status;
    int status = 0;
    pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR)
        r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid)
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else if (r < 0)
        m_status = -1;
    return m_status;
}

std::unique_ptr<ViewerRun> StartViewer(const std::string& path) {
    if (Hook()) {
        const int status = Hook()(path);
        return status < 0 ? nullptr : ViewerRun::Finished(status);
    }
    std::string opener = kOpener;
    std::string arg = path;
    char* argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ) != 0)
        return nullptr;
    return std::make_unique<ViewerRun>(pid);
}

int OpenInViewer(const std::string& path, std::chrono::milliseconds bound) {
    std::unique_ptr<ViewerRun> run = StartViewer(path);
    if (!run)
        return -1;
    // xdg-open hands the page to the viewer and returns; do not hold the caller longer than that.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (const std::optional<int> status = run->Poll())
            return *status;
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string HelpPageMissingText() {
    return FillText(TranslateText("Window", "The help page could not be opened: %1 was not found beside the "
                                            "program or in its data folders."),
                    {kHelpPageName});
}

std::string OpenHelpPage() {
    const std::string page = HelpPagePath().str();
    if (page.empty())
        return HelpPageMissingText();
    const int status = OpenInViewer(page);
    return status == 0 ? std::string() : HelpPageProblem(page, status);
}

std::string HelpPageProblem(const std::string& page, int status) {
    if (status < 0)
        return FillText(TranslateText("Window", "The help page could not be opened: %1\nNo viewer could be "
                                                "started (%2 is not installed)."),
                        {page, kOpener});
    // The opener's own exit codes: 3, no program for the page; 4, that program failed.
    if (status == 3)
        return FillText(TranslateText("Window", "The help page could not be opened: %1\nThe desktop has no "
                                                "program to show it (%2 ended with status 3)."),
                        {page, kOpener});
    return FillText(
        TranslateText("Window",
                      "The help page could not be opened: %1\nThe viewer (%2) ended with status %3."),
        {page, kOpener, std::to_string(status)});
}

void SetViewerHook(std::function<int(const std::string&)> hook) {
    Hook() = std::move(hook);
}

std::string ReplaceProcess(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::cout.flush();
    ::execv(path.c_str(), argv.data());
    return std::strerror(errno);
}
