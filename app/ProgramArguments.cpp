/*
 * Walks the command line from left to right and lets the first option it knows decide the outcome:
 * the text goes to the given stream and 0 comes back as the exit code.
 */
#include "app/ProgramArguments.h"

#include <string_view>

#ifndef PITLARK_VERSION
#error "the build names the version"
#endif

namespace {
constexpr const char* kHelpText =
    "Usage: pitlark [--help | --version]\n"
    "Finds KRL game servers and shows their status in a window: the server list of address.ini,\n"
    "the status query on UDP port 6971, the round-trip time, polling the list and the server\n"
    "browser (Servers > Server Browser..., Ctrl+B).\n"
    "\n"
    "The list is ./address.ini, else $XDG_CONFIG_HOME/pitlark/address.ini\n"
    "(~/.config/pitlark/address.ini). The program needs a display; without one, try\n"
    "xvfb-run -a pitlark. pitlark-cli queries the same list from scripts.\n"
    "\n"
    "  -h, --help     print this text and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "See pitlark(1) and the Help menu.\n";
} // namespace

std::optional<int> HandleProgramOptions(int argc, char** argv, std::ostream& out) {
    // Unknown arguments are passed over, so "pitlark x --version" still prints the version, and of
    // two known options the earlier wins. The test of argv[i] also stops the scan at a null entry
    // before a string_view is made from it.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            out << kHelpText;
            return 0;
        }
        if (arg == "--version") {
            out << "pitlark " << PITLARK_VERSION << "\n";
            return 0;
        }
    }
    return std::nullopt;
}
