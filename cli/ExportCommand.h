#pragma once
// export: the Prometheus exporter over the engine, serving until a stop signal.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The exit status: 0 stopped by a signal, 2 the options or the targets are wrong, 3 the system
// refuses (the listening address, the engine).
int RunExportCommand(const ExportCommand& command, std::ostream& out, std::ostream& err);
