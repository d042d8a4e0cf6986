// query and poll on the command line: their options, and running them.
#include <iostream>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/ExitCode.h"
#include "cli/OutputOptions.h"
#include "cli/Record.h"
#include "cli/SweepCommand.h"
#include "platform/os/Terminal.h"
#include "protocol/Latin1Text.h"

namespace {
void AddEngineOptions(CLI::App& sub, SweepCommand& c, bool withPasses) {
    // The addresses are taken from what the options leave, since the option library reads "[::1]"
    // as a list holding "::1".
    sub.allow_extras();
    sub.formatter(HelpFormatter("[ADDRESS...]"));
    sub.footer(
        "ADDRESS: a.b.c.d, a host name or [IPv6], each with an optional :PORT; - reads them from standard "
        "input, one a line (blank lines and lines starting with # are skipped). Without one, the servers of "
        "the address file. An address that cannot be used "
        "is a result with status bad-address.\n");
    sub.add_option("-f,--file", c.file, "the address file, when no ADDRESS is given")->type_name("FILE");
    sub.add_option("-t,--timeout", c.timeoutSeconds, "seconds a server has to answer (6)")
        ->type_name("SECONDS")
        ->check(Between(0.05, 60, "a number of seconds from 0.05 to 60"));
    sub.add_option("-r,--retries", c.retries, "resends inside the timeout (1)")
        ->type_name("N")
        ->check(Between(0, 100, "a whole number from 0 to 100"));
    sub.add_option("-c,--concurrency", c.concurrency, "queries in flight at most (256)")
        ->type_name("N")
        ->check(Between(1, 16384, "a whole number from 1 to 16384"));
    sub.add_flag("-p,--ping", c.ping, "measure each answering server's round trip with an ICMP echo");
    AddSelectionOptions(sub, c.output, ResultShape(withPasses));
    AddFormatOptions(sub, c.output);
    sub.add_flag("-q,--quiet", c.quiet, "write no results: the exit status says it all");
}

// The arguments the options left are addresses, unless one looks like an option.
int Run(CLI::App& sub, SweepCommand& c) {
    for (const std::string& arg : sub.remaining()) {
        if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "pitlark-cli: unknown option " << MessageText(arg) << "\n";
            return kExitUsage;
        }
        c.addresses.push_back(arg);
    }
    // The command's one look at the terminal: a progress line only where a person watches.
    c.progress = StandardErrorIsTerminal();
    c.terminalWidth = StandardOutputColumns();
    return RunSweepCommand(c, std::cin, std::cout, std::cerr);
}
} // namespace

void AddQueryCommand(CLI::App& app, std::vector<Subcommand>& subs) {
    auto query = std::make_shared<SweepCommand>();
    CLI::App* q = app.add_subcommand("query", "one pass over the servers, results as they come");
    AddEngineOptions(*q, *query, false); // "pass" and "time" come with --watch
    q->add_option("--watch", query->watchSeconds, "repeat every SECONDS until interrupted")
        ->type_name("SECONDS")
        ->check(Between(0.05, 86400, "a number of seconds from 0.05 to 86400"));
    subs.push_back({q, [q, query] { return Run(*q, *query); }});
}

void AddPollCommand(CLI::App& app, std::vector<Subcommand>& subs) {
    auto poll = std::make_shared<SweepCommand>();
    poll->poll = true;
    CLI::App* p = app.add_subcommand("poll", "passes until a server answers");
    AddEngineOptions(*p, *poll, true);
    p->add_option("--passes", poll->passes, "passes at most (10)")
        ->type_name("N")
        ->check(Between(1, 1000, "a whole number from 1 to 1000"));
    p->add_option("--interval", poll->intervalSeconds, "seconds between passes (the timeout)")
        ->type_name("SECONDS")
        ->check(Between(0, 3600, "a number of seconds from 0 to 3600"));
    subs.push_back({p, [p, poll] { return Run(*p, *poll); }});
}
