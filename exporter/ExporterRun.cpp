#include "exporter/ExporterRun.h"

#include <chrono>
#include <fstream>

#include "exporter/ExporterRoutes.h"
#include "exporter/HttpFront.h"
#include "exporter/ListTargets.h"
#include "exporter/WebConfig.h"
#include "platform/os/HeapTuning.h"
#include "platform/os/StopSignal.h"
#include "protocol/Latin1Text.h"

namespace {
constexpr size_t kLargestTargetsFile = 16 << 20;
constexpr const char* kName = "pitlark-exporter: ";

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

bool GivenTargets(const ExporterOptions& c, std::vector<KnownTarget>& targets, std::string& error) {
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

int RunExporter(const ExporterOptions& c, std::ostream& out, std::ostream& err) {
    ListenAddress where;
    std::vector<KnownTarget> given;
    std::vector<KnownTarget> listed;
    std::string error;
    CListTargets list(c.file);
    WebConfig web;
    if (!ParseListenAddress(c.listen, where, error) || !GivenTargets(c, given, error) ||
        !list.Read(listed, error) || (c.webConfigFile && !LoadWebConfig(*c.webConfigFile, web, error))) {
        err << kName << PlainText(error) << "\n";
        return kExporterUsage;
    }
    if (given.empty() && listed.empty() && !c.allowAnyTarget)
        err << kName << kNoTargetsText << "\n";

    InstallStopSignalHandlers();
    KeepHeapSmallAcrossThreads();
    ProbeSettings settings;
    settings.timeout = std::chrono::milliseconds(static_cast<long long>(c.timeoutSeconds * 1000.0 + 0.5));
    settings.retries = c.retries;
    settings.ping = c.ping;
    settings.concurrency = c.concurrency;
    settings.allowAnyTarget = c.allowAnyTarget;
    const auto started = std::chrono::system_clock::now().time_since_epoch();
    CSelfMetrics metrics(c.version, std::chrono::duration<double>(started).count());
    CProbeHandler probes(settings, given, &list, metrics);
    CExporterRoutes routes(probes, metrics);
    routes.SetAuth(std::make_shared<CBasicAuth>(web.users));
    FrontSettings front;
    front.concurrency = c.concurrency;
    front.tls = web.tls;
    CHttpFront http(routes, metrics, front);
    std::optional<CWebConfigWatch> watch;
    if (c.webConfigFile) {
        watch.emplace(*c.webConfigFile);
        http.OnTick([&] {
            std::string said;
            if (std::optional<WebConfig> changed = watch->Poll(said)) {
                if (changed->tls != web.tls && !http.ChangeTls(changed->tls, said)) {
                    said = *c.webConfigFile + ": " + said + "; the last good configuration stays in force";
                } else {
                    routes.SetAuth(std::make_shared<CBasicAuth>(changed->users));
                    web = std::move(*changed);
                }
            }
            if (!said.empty())
                err << kName << PlainText(said) << "\n" << std::flush;
        });
    }
    if (!http.Listen(where, error)) {
        err << kName << PlainText(error) << "\n";
        return kExporterSystem;
    }
    if (!where.loopback && (!web.tls || web.users.empty()))
        err << kName << "listening on " << PlainText(c.listen)
            << ", which is not loopback: other machines can reach the exporter"
            << (web.tls ? "" : " without TLS") << (web.users.empty() ? " without a password" : "")
            << " (--web.config.file)\n";
    out << kName << "serving on " << PlainText(c.listen) << (web.tls ? " over TLS" : "")
        << " (/probe, /sd, /metrics) until stopped\n"
        << std::flush;
    if (!http.Serve([] { return StopSignalReceived(); }, error)) {
        err << kName << PlainText(error) << "\n";
        return kExporterSystem;
    }
    return kExporterServed;
}
