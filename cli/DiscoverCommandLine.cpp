// discover on the command line: its options, and running it.
#include <iostream>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/DiscoverCommand.h"
#include "cli/OutputOptions.h"
#include "cli/Record.h"
#include "platform/os/Terminal.h"

void AddDiscoverCommands(CLI::App& app, std::vector<Subcommand>& subs) {
    auto c = std::make_shared<DiscoverCommand>();
    CLI::App* sub = app.add_subcommand("discover", "one broadcast pass for the servers on the LAN");
    sub->footer(
        "Without --broadcast, the query goes to the broadcast address of every IPv4 interface that is "
        "up and has one (never loopback's). Results in address order; entry and description from the "
        "address file when it lists the address.\n");
    sub->add_option("--broadcast", c->broadcasts, "send to this broadcast address instead (repeatable)")
        ->type_name("ADDR");
    sub->add_option("--port", c->port, "the servers' UDP port (6971)")
        ->type_name("PORT")
        ->check(Between(1, 65535, "a whole number from 1 to 65535"));
    sub->add_option("-t,--timeout", c->timeoutSeconds, "seconds the pass listens for replies (6)")
        ->type_name("SECONDS")
        ->check(Between(0.05, 60, "a number of seconds from 0.05 to 60"));
    sub->add_option("-r,--retries", c->retries, "resends inside the timeout (1)")
        ->type_name("N")
        ->check(Between(0, 100, "a whole number from 0 to 100"));
    sub->add_flag("-p,--ping", c->ping, "measure each found server's round trip with an ICMP echo");
    sub->add_option("-f,--file", c->file,
                    "the address file that names the found servers, and that --add edits")
        ->type_name("FILE");
    sub->add_flag("--add", c->add, "add every found server the address file does not hold");
    AddSelectionOptions(*sub, c->output, ResultShape(false));
    AddFormatOptions(*sub, c->output);
    sub->add_flag("-q,--quiet", c->quiet, "write no results: the exit status says it all");
    subs.push_back({sub, [c] {
                        c->terminalWidth = StandardOutputColumns();
                        return RunDiscoverCommand(*c, std::cout, std::cerr);
                    }});
}
