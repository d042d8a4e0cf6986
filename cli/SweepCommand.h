#pragma once
// query and poll: passes of the engine over the servers, each result written as the output
// options ask.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/RecordWriter.h"

struct SweepCommand {
    bool poll = false;
    std::vector<std::string> addresses;
    std::optional<std::string> file;
    double timeoutSeconds = 6;
    int retries = 1;
    int concurrency = 256;
    bool ping = false;
    OutputRequest output;
    bool quiet = false;
    std::optional<double> watchSeconds;    // query: repeat until interrupted
    int passes = 10;                       // poll
    std::optional<double> intervalSeconds; // poll: between passes; the timeout when not given
    bool progress = false;                 // a progress line on err (a terminal)
    size_t terminalWidth = 0;              // out's terminal's columns, which the table keeps within; 0: none
};

// The exit status (cli/ExitCode.h): answered, none answered (in the last pass), usage (the options
// or input are wrong, no servers at all among them), system (no socket; the caller makes it so too
// where the output could not be written), interrupted before a pass ended.
int RunSweepCommand(const SweepCommand& command, std::istream& in, std::ostream& out, std::ostream& err);
