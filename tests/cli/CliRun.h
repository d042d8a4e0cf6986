#pragma once
// Running pitlark-cli as a person does from a shell: arguments, standard input, and what comes
// back on standard output, standard error and in the exit status.
#include <chrono>
#include <string>
#include <vector>

struct CliRun {
    int status = -1; // the exit status; -1 when it did not end by itself in time
    std::string out;
    std::string err;
    // The lines of err; a command's error is exactly one.
    std::vector<std::string> ErrLines() const;
};

// descriptorLimit, when above 0, is the run's limit of open descriptors (soft and hard);
// interruptAfter, when above 0, sends SIGINT that long after the start, as Ctrl-C does.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input = {},
              std::chrono::milliseconds bound = std::chrono::seconds(20), const std::string& workingDir = {},
              int descriptorLimit = 0, std::chrono::milliseconds interruptAfter = {});

// The run on a pseudo-terminal of columns by 24, as a shell in a terminal window gives it:
// standard input, output and error are all the terminal; out holds everything it showed (line
// ends as "\r\n"), err stays empty.
CliRun RunCliOnTerminal(const std::vector<std::string>& args, unsigned short columns,
                        std::chrono::milliseconds bound = std::chrono::seconds(20));
// out's lines as the terminal shows them at the end: each "\r" returns to the line's start and
// "\033[K" erases from there, so that a redrawn progress line leaves only what was last drawn.
std::vector<std::string> ShownLines(const std::string& out);
