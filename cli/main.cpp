// pitlark-cli: every listed server at once, for scripts and monitoring, and the list kept by a tool.
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ExitCode.h"
#include "platform/os/StandardStreams.h"
#include "protocol/Latin1Text.h"

namespace {
constexpr size_t kShownLineLimit = 400;
constexpr const char* kVersionText = "pitlark-cli " PITLARK_VERSION;

// The option library's own messages may span lines, and hold what was typed; a script reads one.
std::string FirstLine(const std::string& text) {
    return MessageText(text.substr(0, text.find('\n')), kShownLineLimit);
}

bool IsSubcommand(const CLI::App& app, const std::string& name) {
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == name)
            return true;
    return false;
}

// "query, poll, list, add or remove"
std::string SubcommandNames(const CLI::App& app) {
    const std::vector<const CLI::App*> subs = app.get_subcommands({});
    std::string text;
    for (size_t i = 0; i < subs.size(); ++i)
        text += (i == 0 ? "" : i + 1 == subs.size() ? " or " : ", ") + subs[i]->get_name();
    return text;
}

struct CommandGroup {
    std::vector<std::string> names;
    void (*add)(CLI::App&, std::vector<Subcommand>&);
};
const CommandGroup kCommandGroups[] = {
    {{"query"}, AddQueryCommand},        {{"poll"}, AddPollCommand},
    {{"discover"}, AddDiscoverCommands}, {{"list", "add", "remove"}, AddListCommands},
    {{"export"}, AddExportCommands},
};

int RunCommand(int argc, char** argv) {
    // Asked first, the version is answered as the option library answers it, whatever follows, but
    // before any option is made: a check of the installed version pays for nothing else.
    if (argc >= 2 && std::string_view(argv[1]) == "--version") {
        std::cout << kVersionText << "\n";
        return kExitAnswered;
    }
    CLI::App app{"Asks KRL game servers for their status, all at once, and keeps the address list.",
                 "pitlark-cli"};
    app.set_version_flag("--version", kVersionText);
    app.require_subcommand(1);
    app.formatter(HelpFormatter()); // the subcommands take it as they are added
    std::vector<Subcommand> subs;
    // Only the named command's options are made: a monitoring host starts the command at every
    // check, and making every command's options costs more than the rest of a start.
    const std::string named = argc >= 2 ? argv[1] : "";
    bool one = false;
    for (const CommandGroup& group : kCommandGroups)
        if (std::find(group.names.begin(), group.names.end(), named) != group.names.end()) {
            group.add(app, subs);
            one = true;
        }
    if (!one && named != "--version")
        for (const CommandGroup& group : kCommandGroups)
            group.add(app, subs);

    if (argc < 2) {
        std::cerr << Usage(app);
        return kExitUsage;
    }
    // Without these, a misspelt command or an unknown option reads as a missing command.
    const std::string first = argv[1];
    if (first[0] != '-' && !IsSubcommand(app, first)) {
        std::cerr << "pitlark-cli: unknown command " << QuotedText(first) << " (" << SubcommandNames(app)
                  << ")\n";
        return kExitUsage;
    }
    if (first[0] == '-' && first != "-h" && first != "--help" && first != "--version") {
        std::cerr << "pitlark-cli: unknown option " << MessageText(first.substr(0, first.find('='))) << "\n";
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help(); // a subcommand's help, named "pitlark-cli SUBCOMMAND"
        return kExitAnswered;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return kExitAnswered;
    } catch (const CLI::ParseError& e) {
        std::cerr << "pitlark-cli: " << FirstLine(e.what()) << "\n";
        return kExitUsage;
    }
    for (const Subcommand& sub : subs)
        if (sub.app->parsed())
            return sub.run();
    std::cerr << Usage(app);
    return kExitUsage;
}
} // namespace

int main(int argc, char** argv) {
    CStandardStreams streams;
    const int status = RunCommand(argc, argv);
    const std::string failure = streams.Failure();
    if (failure.empty())
        return status;
    std::cerr << "pitlark-cli: cannot write the output: " << failure << "\n" << std::flush;
    return kExitSystem;
}
