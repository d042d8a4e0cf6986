#pragma once
// Starting other programs: the desktop's viewer for the program's help page.
#include <functional>
#include <string>

#include "platform/core/CString.h"

// The program's own help page: beside the executable, else where the build left it.
CString HelpPagePath();

// Opens path in the desktop's viewer (xdg-open) with a fixed argument vector, no shell. Waits a
// bounded time for the opener; returns its exit status, or -1 when it could not be started.
int OpenInViewer(const std::string& path);
int OpenHelpPage();

// Replaces the viewer for tests; an empty hook puts the real one back.
void SetViewerHook(std::function<int(const std::string&)> hook);
