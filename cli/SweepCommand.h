#pragma once
// query and poll: passes of the engine over the servers, each result written as the format asks.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class OutputFormat { Table, Json, Jsonl, Csv };

struct SweepCommand {
    bool poll = false;
    std::vector<std::string> addresses;
    std::optional<std::string> file;
    double timeoutSeconds = 6;
    int retries = 1;
    int concurrency = 256;
    bool ping = false;
    OutputFormat format = OutputFormat::Table;
    bool quiet = false;
    std::optional<double> watchSeconds;    // query: repeat until interrupted
    int passes = 10;                       // poll
    std::optional<double> intervalSeconds; // poll: between passes; the timeout when not given
    bool progress = false;                 // a progress line on err (a terminal)
};

// The exit status: 0 a server answered, 1 none did, 2 the input is wrong, 3 the system refuses
// (the caller makes it 3 too where the output could not be written).
int RunSweepCommand(const SweepCommand& command, std::istream& in, std::ostream& out, std::ostream& err);
