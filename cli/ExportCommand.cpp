#include "cli/ExportCommand.h"

#include <chrono>
#include <fstream>

#include "cli/Text.h"
#include "exporter/HttpFront.h"
#include "exporter/ListTargets.h"
#include "platform/os/StopSignal.h"

namespace {
constexpr size_t kLargestTargetsFile = 16 << 20;

bool ReadTargetsFile(const std::string& path, std::vector<KnownTarget>& targets, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return error = "cannot open --targets-file " + path, false;
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kLargestTargetsFile)
            return error = path + " is larger than 16 MiB: not a targets file", false;
    }
    if (in.bad())
        return error = "cannot read --targets-file " + path, false;
    return ParseTargetLines(text, path, targets, error);
}

bool GivenTargets(const ExportCommand& c, std::vector<KnownTarget>& targets, std::string& error) {
    targets.clear();
    for (const std::string& address : c.targets) {
        KnownTarget t;
        t.address = address;
        if (!ParseTargetAddress(address, t.endpoint, error))
            return error = "--target " + error, false;
        targets.push_back(std::move(t));
    }
    if (c.targetsFile) {
        std::vector<KnownTarget> lines;
        if (!ReadTargetsFile(*c.targetsFile, lines, error))
            return false;
        AppendNewTargets(targets, lines);
    }
    return true;
}
} // namespace

CLI::App* AddExportCommand(CLI::App& app, ExportCommand& c, const RangeCheck& between) {
    CLI::App* sub = app.add_subcommand("export", "serves the servers' status to Prometheus over HTTP");
    sub->footer(
        "GET /probe?target=ADDRESS[:PORT] probes one known server, /probe?list=1 every known one, "
        "/metrics the exporter's own. Known: the address file's entries, --target and --targets-file.\n");
    sub->add_option("--listen", c.listen, "HOST:PORT to serve on (127.0.0.1:9791)");
    sub->add_option("--timeout", c.timeoutSeconds,
                    "seconds a server has to answer (6; less when the scrape's is)")
        ->check(between(0.05, 60, "a number of seconds from 0.05 to 60"));
    sub->add_option("--retries", c.retries, "resends inside the timeout (1)")
        ->check(between(0, 100, "a whole number from 0 to 100"));
    sub->add_flag("--ping", c.ping, "measure each answering server's round trip with an ICMP echo");
    sub->add_option("--file", c.file, "the address file (the window's places when not given)");
    sub->add_option("--target", c.targets,
                    "a server that may be probed, a.b.c.d or [v6] with :PORT (repeatable)");
    sub->add_option("--targets-file", c.targetsFile, "servers that may be probed, one a line, # comments");
    sub->add_option("--concurrency", c.concurrency, "probes at once at most; more are answered 503 (64)")
        ->check(between(1, 1024, "a whole number from 1 to 1024"));
    sub->add_flag("--allow-any-target", c.allowAnyTarget, "probe any address asked for, not only known ones");
    return sub;
}

int RunExportCommand(const ExportCommand& c, std::ostream& out, std::ostream& err) {
    ListenAddress where;
    std::vector<KnownTarget> given;
    std::vector<KnownTarget> listed;
    std::string error;
    CListTargets list(c.file);
    if (!ParseListenAddress(c.listen, where, error) || !GivenTargets(c, given, error) ||
        !list.Read(listed, error)) {
        err << "pitlark-cli: " << PlainText(error) << "\n";
        return 2;
    }
    if (given.empty() && listed.empty() && !c.allowAnyTarget)
        err << "pitlark-cli: no known targets yet: /probe answers 403 until the address file lists one\n";

    InstallStopSignalHandlers();
    ProbeSettings settings;
    settings.timeout = std::chrono::milliseconds(static_cast<long long>(c.timeoutSeconds * 1000.0 + 0.5));
    settings.retries = c.retries;
    settings.ping = c.ping;
    settings.concurrency = c.concurrency;
    settings.allowAnyTarget = c.allowAnyTarget;
    settings.stopRequested = [] { return StopSignalReceived(); };
    const auto started = std::chrono::system_clock::now().time_since_epoch();
    CSelfMetrics metrics(c.version, std::chrono::duration<double>(started).count());
    CProbeHandler probes(settings, given, &list, metrics);
    CHttpFront front(probes, metrics, c.concurrency);
    if (!front.Listen(where, error)) {
        err << "pitlark-cli: " << PlainText(error) << "\n";
        return 3;
    }
    if (!where.loopback)
        err << "pitlark-cli: listening on " << PlainText(c.listen)
            << ", which is not loopback: other machines can reach the exporter\n";
    out << "pitlark-cli: serving on " << PlainText(c.listen) << " (/probe, /metrics) until stopped\n"
        << std::flush;
    if (!front.Serve([] { return StopSignalReceived(); }, error)) {
        err << "pitlark-cli: " << PlainText(error) << "\n";
        return 3;
    }
    return 0;
}
