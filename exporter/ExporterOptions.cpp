#include "exporter/ExporterOptions.h"

#include <iostream>

#include "exporter/ExporterRun.h"
#include "protocol/Latin1Text.h"

namespace {
constexpr size_t kShownLineLimit = 400;

// A range check whose message names the range as a person writes it.
CLI::Validator Between(double low, double high, const std::string& text, bool whole) {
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
            return QuotedText(value.substr(0, 80)) + " is not " + text;
        },
        text);
}

// The option library's messages may span lines, and hold what was typed; a script reads one.
std::string FirstLine(const std::string& text) {
    return MessageText(text.substr(0, text.find('\n')), kShownLineLimit);
}
} // namespace

void AddExporterOptions(CLI::App& app, ExporterOptions& c) {
    app.footer("GET /probe?target=ADDRESS[:PORT] probes one known server, /probe?list=1 every known one, "
               "/sd lists them for Prometheus' HTTP service discovery, /metrics gives the exporter's own. "
               "Known: the address file's entries, --target and --targets-file.\n");
    app.add_option("--web.listen-address,--listen", c.listen, "HOST:PORT to serve on (127.0.0.1:9791)");
    app.add_option("--web.config.file", c.webConfigFile,
                   "TLS and basic authentication, as Prometheus exporters read them (YAML)");
    app.add_option("-t,--timeout", c.timeoutSeconds,
                   "seconds a server has to answer (6; less when the scrape's is)")
        ->check(Between(0.05, 60, "a number of seconds from 0.05 to 60", false));
    app.add_option("-r,--retries", c.retries, "resends inside the timeout (1)")
        ->check(Between(0, 100, "a whole number from 0 to 100", true));
    app.add_flag("-p,--ping", c.ping, "measure each answering server's round trip with an ICMP echo");
    app.add_option("-f,--file", c.file, "the address file (the window's places when not given)");
    app.add_option("--target", c.targets,
                   "a server that may be probed, a.b.c.d or [v6] with :PORT (repeatable)");
    app.add_option("--targets-file", c.targetsFile, "servers that may be probed, one a line, # comments");
    app.add_option("-c,--concurrency", c.concurrency, "probes at once at most; more are answered 503 (64)")
        ->check(Between(1, 1024, "a whole number from 1 to 1024", true));
    app.add_flag("--allow-any-target", c.allowAnyTarget, "probe any address asked for, not only known ones");
}

int ExporterMain(int argc, char** argv) {
    ExporterOptions options;
    options.version = PITLARK_VERSION;
    CLI::App app{"Serves the status of KRL game servers to Prometheus over HTTP.", "pitlark-exporter"};
    app.set_version_flag("--version", std::string("pitlark-exporter ") + PITLARK_VERSION);
    AddExporterOptions(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kExporterServed;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return kExporterServed;
    } catch (const CLI::ParseError& e) {
        std::cerr << "pitlark-exporter: " << FirstLine(e.what()) << "\n";
        return kExporterUsage;
    }
    return RunExporter(options, std::cout, std::cerr);
}
