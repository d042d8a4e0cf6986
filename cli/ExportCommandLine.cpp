// export on the command line: its options, and running it.
#include <iostream>
#include <memory>

#include "cli/CliOptions.h"
#include "cli/ExportCommand.h"

void AddExportCommands(CLI::App& app, std::vector<Subcommand>& subs) {
    auto c = std::make_shared<ExportCommand>();
    c->version = PITLARK_VERSION;

    CLI::App* sub = app.add_subcommand("export", "serves the servers' status to Prometheus over HTTP");
    sub->footer(
        "GET /probe?target=ADDRESS[:PORT] probes one known server, /probe?list=1 every known one, "
        "/metrics the exporter's own. Known: the address file's entries, --target and --targets-file.\n");
    sub->add_option("--listen", c->listen, "HOST:PORT to serve on (127.0.0.1:9791)");
    sub->add_option("-t,--timeout", c->timeoutSeconds,
                    "seconds a server has to answer (6; less when the scrape's is)")
        ->check(Between(0.05, 60, "a number of seconds from 0.05 to 60"));
    sub->add_option("-r,--retries", c->retries, "resends inside the timeout (1)")
        ->check(Between(0, 100, "a whole number from 0 to 100"));
    sub->add_flag("-p,--ping", c->ping, "measure each answering server's round trip with an ICMP echo");
    sub->add_option("-f,--file", c->file, "the address file (the window's places when not given)");
    sub->add_option("--target", c->targets,
                    "a server that may be probed, a.b.c.d or [v6] with :PORT (repeatable)");
    sub->add_option("--targets-file", c->targetsFile, "servers that may be probed, one a line, # comments");
    sub->add_option("-c,--concurrency", c->concurrency, "probes at once at most; more are answered 503 (64)")
        ->check(Between(1, 1024, "a whole number from 1 to 1024"));
    sub->add_flag("--allow-any-target", c->allowAnyTarget,
                  "probe any address asked for, not only known ones");
    subs.push_back({sub, [c] { return RunExportCommand(*c, std::cout, std::cerr); }});
}
