#pragma once
// Starting other programs: the desktop's viewer for the program's help page.
#include <chrono>
#include <functional>
#include <string>

#include "platform/core/CString.h"

inline constexpr const char* kHelpPageName = "pitlark-help.html";

// The program's own help page, looked for as the run-time libraries are (beside the executable,
// the installed layout's data folder, the build tree's); empty when none holds it.
CString HelpPagePath();

// Opens path in the desktop's viewer (xdg-open) with a fixed argument vector, no shell. Waits up to
// bound for the opener and returns its exit status; -1 when it could not be started. An opener
// still running after the bound counts as started (0) and is reaped whenever it ends.
int OpenInViewer(const std::string& path, std::chrono::milliseconds bound = std::chrono::seconds(5));

// Opens the help page. Empty when it was handed to the viewer; otherwise a text for the user that
// names the page's file and what went wrong.
std::string OpenHelpPage();

// Replaces the viewer for tests; an empty hook puts the real one back.
void SetViewerHook(std::function<int(const std::string&)> hook);
