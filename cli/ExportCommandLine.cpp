// export: a launcher of pitlark-exporter with the same arguments, so that pitlark-cli itself loads
// no HTTP, TLS or compression library. It is looked for as the window looks for its libraries:
// beside this program (the installed layout), then in the build tree's exporter/ folder.
#include <iostream>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/ExitCode.h"
#include "platform/os/Paths.h"
#include "platform/os/Process.h"
#include "protocol/Latin1Text.h"

namespace {
constexpr const char* kExporter = "pitlark-exporter";

int RunExporter(const std::vector<std::string>& args) {
    const std::string path = FindInFolders(ProgramFileFolders("", "exporter"), kExporter);
    if (path.empty()) {
        std::cerr << "pitlark-cli: export runs " << kExporter << ", which is not beside pitlark-cli"
                  << " (install the pitlark-exporter package)\n";
        return kExitSystem;
    }
    std::vector<std::string> argv = {kExporter};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string why = ReplaceProcess(path, argv);
    std::cerr << "pitlark-cli: cannot start " << PathText(path) << ": " << why << "\n";
    return kExitSystem;
}
} // namespace

void AddExportCommands(CLI::App& app, std::vector<Subcommand>& subs) {
    CLI::App* sub = app.add_subcommand("export", "serves the servers' status to Prometheus over HTTP (runs "
                                                 "pitlark-exporter with the same arguments)");
    // Everything after "export" belongs to pitlark-exporter, --help included.
    sub->set_help_flag();
    sub->allow_extras();
    sub->prefix_command();
    subs.push_back({sub, [sub] { return RunExporter(sub->remaining()); }});
}
