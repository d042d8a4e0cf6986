// pitlark-cli: every listed server at once, for scripts and monitoring, and the list kept by a tool.
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/ExportCommand.h"
#include "cli/ListCommands.h"
#include "cli/SweepCommand.h"
#include "platform/core/Latin1Text.h"
#include "platform/os/StandardStreams.h"
#include "platform/os/Terminal.h"

namespace {
constexpr int kSystemFailed = 3;
constexpr size_t kShownLineLimit = 400;

// The option library's own messages may span lines, and hold what was typed; a script reads one.
std::string FirstLine(const std::string& text) {
    return MessageText(text.substr(0, text.find('\n')), kShownLineLimit);
}

// A range check whose message names the range as a person writes it.
CLI::Validator Between(double low, double high, const std::string& text) {
    const bool whole = text.find("whole") != std::string::npos || text.find("entry") != std::string::npos;
    return CLI::Validator(
        [=](std::string& value) {
            try {
                size_t used = 0;
                const double v = std::stod(value, &used);
                const bool fits = !whole || value.find_first_not_of("0123456789") == std::string::npos;
                if (used == value.size() && fits && v >= low && v <= high)
                    return std::string();
            } catch (const std::exception&) {
            }
            return "\"" + CutText(value) + "\" is not " + text; // the whole line is escaped when shown
        },
        text);
}

void AddSweepOptions(CLI::App& sub, SweepCommand& c, bool& json, bool& jsonl, bool& csv) {
    // The addresses are taken from what the options leave, since the option library reads "[::1]"
    // as a list holding "::1".
    sub.allow_extras();
    sub.footer(
        "ADDRESS: a.b.c.d, a host name or [IPv6], each with an optional :PORT; - reads them from standard "
        "input, one a line. Without one, the servers of the address file.\n");
    sub.add_option("--file", c.file, "the address file, when no ADDRESS is given");
    sub.add_option("--timeout", c.timeoutSeconds, "seconds a server has to answer (6)")
        ->check(Between(0.05, 60, "a number of seconds from 0.05 to 60"));
    sub.add_option("--retries", c.retries, "resends inside the timeout (1)")
        ->check(Between(0, 100, "a whole number from 0 to 100"));
    sub.add_option("--concurrency", c.concurrency, "queries in flight at most (256)")
        ->check(Between(1, 16384, "a whole number from 1 to 16384"));
    sub.add_flag("--ping", c.ping, "measure each answering server's round trip with an ICMP echo");
    auto* j = sub.add_flag("--json", json, "one JSON array, in input order");
    auto* l = sub.add_flag("--jsonl", jsonl, "one JSON object a line, as each server finishes");
    auto* v = sub.add_flag("--csv", csv, "CSV with a header line, as each server finishes");
    j->excludes(l)->excludes(v);
    l->excludes(v);
    sub.add_flag("--quiet", c.quiet, "write no results: the exit status says it all");
}
} // namespace

static int RunCommand(int argc, char** argv) {
    CLI::App app{"Asks KRL game servers for their status, all at once, and keeps the address list.",
                 "pitlark-cli"};
    app.set_version_flag("--version", std::string("pitlark-cli ") + PITLARK_VERSION);
    app.require_subcommand(1);

    SweepCommand sweep;
    bool json = false, jsonl = false, csv = false;
    CLI::App* query = app.add_subcommand("query", "one pass over the servers, results as they come");
    AddSweepOptions(*query, sweep, json, jsonl, csv);
    query->add_option("--watch", sweep.watchSeconds, "repeat every SECONDS until interrupted")
        ->check(Between(0.05, 86400, "a number of seconds from 0.05 to 86400"));
    CLI::App* poll = app.add_subcommand("poll", "passes until a server answers");
    AddSweepOptions(*poll, sweep, json, jsonl, csv);
    poll->add_option("--passes", sweep.passes, "passes at most (10)")
        ->check(Between(1, 1000, "a whole number from 1 to 1000"));
    poll->add_option("--interval", sweep.intervalSeconds, "seconds between passes (the timeout)")
        ->check(Between(0, 3600, "a number of seconds from 0 to 3600"));

    std::optional<std::string> file;
    bool listJson = false;
    CLI::App* list =
        app.add_subcommand("list", "the entries as the window reads them, and why a line is not one");
    list->add_option("--file", file, "the address file");
    list->add_flag("--json", listJson, "as one JSON object");

    std::optional<int> entry;
    std::string address, description;
    CLI::App* add = app.add_subcommand("add", "adds an entry to the address file");
    add->add_option("--file", file, "the address file");
    add->add_option("--entry", entry, "the entry number (the lowest free one)")
        ->check(Between(0, 19, "an entry number from 0 to 19"));
    add->add_option("ADDRESS", address, "the server's IPv4 address")->required();
    add->add_option("DESCRIPTION", description, "what the list shows beside it")->required();

    int number = 0;
    std::optional<std::string> seen;
    CLI::App* remove = app.add_subcommand("remove", "takes an entry's line out of the address file");
    remove->add_option("--file", file, "the address file");
    remove->add_option("--address", seen, "only while the entry still gives this address");
    remove->add_option("N", number, "the entry number")
        ->required()
        ->check(Between(0, 19, "an entry number from 0 to 19"));

    ExportCommand exportCommand;
    exportCommand.version = PITLARK_VERSION;
    CLI::App* exporter = AddExportCommand(app, exportCommand, Between);

    // Without this, a misspelt command reads as a missing one.
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const CLI::App* sub : app.get_subcommands({}))
            known = known || sub->get_name() == argv[1];
        if (!known) {
            std::cerr << "pitlark-cli: unknown command " << QuotedText(argv[1])
                      << " (query, poll, list, add, remove or export)\n";
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << (app.get_subcommands().empty() ? app.help() : app.get_subcommands().front()->help());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "pitlark-cli: " << FirstLine(e.what()) << "\n";
        return 2;
    }

    for (CLI::App* sub : {query, poll}) {
        if (!sub->parsed())
            continue;
        for (const std::string& arg : sub->remaining()) {
            if (arg.size() > 1 && arg[0] == '-') {
                std::cerr << "pitlark-cli: unknown option " << MessageText(arg) << "\n";
                return 2;
            }
            sweep.addresses.push_back(arg);
        }
    }
    if (list->parsed())
        return ListCommand(file, listJson, std::cout, std::cerr);
    if (add->parsed())
        return AddCommand(file, entry, address, description, std::cout, std::cerr);
    if (exporter->parsed())
        return RunExportCommand(exportCommand, std::cout, std::cerr);
    if (remove->parsed())
        return RemoveCommand(file, number, seen, std::cout, std::cerr);
    sweep.poll = poll->parsed();
    sweep.format = json    ? OutputFormat::Json
                   : jsonl ? OutputFormat::Jsonl
                   : csv   ? OutputFormat::Csv
                           : OutputFormat::Table;
    // The command's one look at the terminal: a progress line only where a person watches.
    sweep.progress = StandardErrorIsTerminal();
    return RunSweepCommand(sweep, std::cin, std::cout, std::cerr);
}

int main(int argc, char** argv) {
    CStandardStreams streams;
    const int status = RunCommand(argc, argv);
    const std::string failure = streams.Failure();
    if (failure.empty())
        return status;
    std::cerr << "pitlark-cli: cannot write the output: " << failure << "\n" << std::flush;
    return kSystemFailed;
}
