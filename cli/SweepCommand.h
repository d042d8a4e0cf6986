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

// The exit status: 0 a server answered, 1 none did, 2 the options or input are wrong (no servers
// at all among them), 3 the system refuses (the caller makes it 3 too where the output could not
// be written).
int RunSweepCommand(const SweepCommand& command, std::istream& in, std::ostream& out, std::ostream& err);
