#pragma once
// Starting other programs: the desktop's viewer for the program's help page.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/CString.h"

inline constexpr const char* kHelpPageName = "pitlark-help.html";

// The program's own help page, looked for as the run-time libraries are (beside the executable,
// the installed layout's data folder, the build tree's); empty when none holds it.
CString HelpPagePath();
// The folders the window's translations are looked for in, in the same order: the "translations"
// folder in each place the help page is looked for.
std::vector<std::string> TranslationFolders();

// The desktop's opener started on a page, running on its own.
class ViewerRun {
public:
    explicit ViewerRun(int pid) : m_pid(pid) {}
    // A finished run with this status (a test's viewer).
    static std::unique_ptr<ViewerRun> Finished(int status);
    ViewerRun(const ViewerRun&) = delete;
    ViewerRun& operator=(const ViewerRun&) = delete;
    // An opener still running is collected whenever it ends.
    ~ViewerRun();
    // The opener's exit status once it has ended; nothing while it runs. Never waits.
    std::optional<int> Poll();

private:
    int m_pid = -1;
    std::optional<int> m_status;
};

// Starts the desktop's opener (xdg-open) on path with a fixed argument vector, no shell, without
// waiting for it. Null when no opener could be started (none is installed).
std::unique_ptr<ViewerRun> StartViewer(const std::string& path);

// Opens path in the desktop's viewer and waits up to bound for the opener; returns its exit status,
// -1 when it could not be started. An opener still running after the bound counts as started (0).
int OpenInViewer(const std::string& path, std::chrono::milliseconds bound = std::chrono::seconds(5));

// The text for the user when the help page could not be opened: the page, and what the opener's
// status means (-1: no opener could be started).
std::string HelpPageProblem(const std::string& page, int status);
// The text when the program holds no help page at all.
std::string HelpPageMissingText();

// Opens the help page, waiting for the opener as OpenInViewer does. Empty when it was handed to
// the viewer; otherwise HelpPageProblem's or HelpPageMissingText's text.
std::string OpenHelpPage();

// Replaces the viewer for tests (the hook returns the opener's status, -1 for none started); an
// empty hook puts the real one back.
void SetViewerHook(std::function<int(const std::string&)> hook);

// Runs path in place of this process with args (args[0] is its name), so that its exit status is
// this process's. Returns only when it could not be started, with the reason.
std::string ReplaceProcess(const std::string& path, const std::vector<std::string>& args);
