#pragma once
// export: the Prometheus exporter over the engine, serving until a stop signal.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

struct ExportCommand {
    std::string listen = "127.0.0.1:9791";
    double timeoutSeconds = 6;
    int retries = 1;
    bool ping = false;
    std::optional<std::string> file;
    std::vector<std::string> targets;
    std::optional<std::string> targetsFile;
    int concurrency = 64;
    bool allowAnyTarget = false;
    std::string version;
};

// A range check whose message names the range as a person writes it (main's, shared by the commands).
using RangeCheck = std::function<CLI::Validator(double low, double high, const std::string& text)>;

// The subcommand and its options, filling command.
CLI::App* AddExportCommand(CLI::App& app, ExportCommand& command, const RangeCheck& between);

// The exit status: 0 stopped by a signal, 2 the options or the targets are wrong, 3 the system
// refuses (the listening address, the engine).
int RunExportCommand(const ExportCommand& command, std::ostream& out, std::ostream& err);
