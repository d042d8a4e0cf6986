#pragma once
// discover: one broadcast pass for the servers on the LAN, written as query writes its results,
// in address order; with --add, the found servers the list does not hold are added to it.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/RecordWriter.h"

struct DiscoverCommand {
    std::vector<std::string> broadcasts; // dotted IPv4; none: the interfaces' broadcast addresses
    int port = 6971;
    double timeoutSeconds = 6;
    int retries = 1;
    bool ping = false;
    std::optional<std::string> file; // the list that names what was found, and that --add edits
    bool add = false;
    OutputRequest output;
    bool quiet = false;
    size_t terminalWidth = 0; // out's terminal's columns, which the table keeps within; 0: none
};

// The exit status (cli/ExitCode.h): answered, none answered (and said so on err), usage (the input
// is wrong or an add was refused), system (no socket, a refused broadcast), interrupted.
int RunDiscoverCommand(const DiscoverCommand& command, std::ostream& out, std::ostream& err);
