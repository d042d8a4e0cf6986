#pragma once
// The desktop program's own options, read before any window opens: --help and --version print
// and end the program, so that they work without a display. Other arguments are the toolkit's.
#include <optional>
#include <ostream>

// The exit code when an option of the program's ends it now; nothing when the window is to open.
std::optional<int> HandleProgramOptions(int argc, char** argv, std::ostream& out);
