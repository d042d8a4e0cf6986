#pragma once
// pitlark-exporter's command line: the options, read with CLI11, and what they mean.
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// pitlark-exporter's exit statuses, the ones pitlark-cli export passes on: served until stopped,
// the options, targets or web configuration are wrong, the system refuses (listening, writing).
enum ExporterExit : int { kExporterServed = 0, kExporterUsage = 2, kExporterSystem = 3 };

struct ExporterOptions {
    std::string listen = "127.0.0.1:9791";
    std::optional<std::string> webConfigFile;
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

// Adds every option to app, read into options.
void AddExporterOptions(CLI::App& app, ExporterOptions& options);

// The whole command: parses argv and runs the exporter until a stop signal. The exit status: 0
// stopped by a signal (or help and version asked), 2 the options, the targets or the web
// configuration are wrong, 3 the system refuses (the listening address, the engine).
int ExporterMain(int argc, char** argv);
