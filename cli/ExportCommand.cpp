#include "cli/ExportCommand.h"

#include <chrono>
#include <fstream>

#include "cli/Text.h"
#include "exporter/HttpFront.h"
#include "exporter/ListTargets.h"
#include "platform/os/HeapTuning.h"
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
    KeepHeapSmallAcrossThreads();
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
