#include "exporter/ProbeHandler.h"

#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

#include "exporter/Exposition.h"
#include "protocol/Latin1Text.h"
#include "protocol/StatusWord.h"
#include "sweep/Sweep.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* kPlainText = "text/plain; charset=utf-8";

// Holds one of the probe places while it lives; Taken() is false when all were taken.
class CProbeSlot {
public:
    CProbeSlot(std::atomic<int>& inFlight, int limit) : m_inFlight(inFlight) {
        m_taken = m_inFlight.fetch_add(1) < limit;
    }
    ~CProbeSlot() { m_inFlight.fetch_sub(1); }
    bool Taken() const { return m_taken; }

private:
    std::atomic<int>& m_inFlight;
    bool m_taken;
};

std::vector<KnownTarget> WithoutRepeats(const std::vector<KnownTarget>& targets) {
    std::vector<KnownTarget> once;
    AppendNewTargets(once, targets);
    return once;
}
} // namespace

bool ProbeTimeout(std::chrono::milliseconds configured, const std::optional<std::string>& header,
                  std::chrono::milliseconds& timeout, std::string& error) {
    timeout = configured;
    if (!header)
        return true;
    double seconds = 0;
    const char* end = header->data() + header->size();
    const std::from_chars_result read = std::from_chars(header->data(), end, seconds);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(seconds) || seconds <= 0)
        return error = "X-Prometheus-Scrape-Timeout-Seconds " + QuotedText(*header) +
                       " is not a number of seconds above 0",
               false;
    const double left = seconds > 0.5 ? seconds - 0.5 : seconds / 2;
    const double ms = std::max(1.0, std::floor(left * 1000.0));
    if (ms < static_cast<double>(configured.count()))
        timeout = std::chrono::milliseconds(static_cast<long long>(ms));
    return true;
}

HttpAnswer ErrorAnswer(int status, const std::string& reason) {
    return {status, kPlainText, reason + "\n"};
}

CProbeHandler::CProbeHandler(ProbeSettings settings, std::vector<KnownTarget> given, ITargetSource* list,
                             CSelfMetrics& metrics)
    : m_settings(std::move(settings)), m_given(WithoutRepeats(given)), m_list(list), m_metrics(metrics) {}

bool CProbeHandler::ReadKnownTargets(std::vector<KnownTarget>& targets, std::string& error) {
    targets.clear();
    if (m_list && !m_list->Read(targets, error))
        return false;
    // The given ones are free of repeats already, so without list entries they are the answer.
    if (targets.empty())
        targets = m_given;
    else
        AppendNewTargets(targets, m_given);
    return true;
}

HttpAnswer CProbeHandler::Refuse(int status, const std::string& result, const std::string& reason) {
    m_metrics.CountProbe(result);
    return ErrorAnswer(status, reason);
}

HttpAnswer CProbeHandler::Probe(const ProbeRequest& request) {
    const bool list = request.list.has_value();
    if (list == request.target.has_value())
        return Refuse(400, "bad-request", "give either target=ADDRESS or list=1");
    if (list && *request.list != "1")
        return Refuse(400, "bad-request", "list=" + MessageText(*request.list) + ": only list=1 is known");
    KnownTarget wanted;
    if (!list) {
        std::string why;
        wanted.address = *request.target;
        if (!ParseTargetAddress(*request.target, wanted.endpoint, why))
            return Refuse(400, "bad-target",
                          "target " + QuotedText(*request.target) + " is not an address: " + why);
    }
    const auto isWanted = [&](const KnownTarget& k) { return k.endpoint == wanted.endpoint; };
    std::vector<KnownTarget> known;
    std::string error;
    // A given target needs no look at the list, so a list that does not read stops only the rest.
    const bool given = !list && std::any_of(m_given.begin(), m_given.end(), isWanted);
    if ((list || (!m_settings.allowAnyTarget && !given)) && !ReadKnownTargets(known, error))
        return Refuse(500, "failed", "the known targets do not read: " + error);
    if (!list && !m_settings.allowAnyTarget && !given && std::none_of(known.begin(), known.end(), isWanted))
        return Refuse(403, "forbidden",
                      "target " + MessageText(*request.target) +
                          " is not a known target (the address list, --target or --targets-file)");
    std::chrono::milliseconds timeout{};
    if (!ProbeTimeout(m_settings.timeout, request.scrapeTimeout, timeout, error))
        return Refuse(400, "bad-request", error);
    CProbeSlot slot(m_inFlight, m_settings.concurrency);
    if (!slot.Taken())
        return Refuse(503, "busy",
                      "too many probes at once: at most " + std::to_string(m_settings.concurrency) +
                          " (--concurrency)");
    if (list)
        return Sweep(known, true, timeout);
    return Sweep({wanted}, false, timeout);
}

HttpAnswer CProbeHandler::Sweep(const std::vector<KnownTarget>& targets, bool labelled,
                                std::chrono::milliseconds timeout) {
    const Clock::time_point start = Clock::now();
    SweepOptions options;
    options.timeout = timeout;
    options.retries = m_settings.retries;
    options.ping = m_settings.ping;
    options.pingTimeout = std::min(options.pingTimeout, timeout);
    options.stopRequested = m_settings.stopRequested;
    std::vector<Endpoint> endpoints;
    endpoints.reserve(targets.size());
    for (const KnownTarget& t : targets)
        endpoints.push_back(t.endpoint);
    CProbeExposition exposition(targets.size());
    std::map<std::string, std::uint64_t> counts;
    try {
        CSweep sweep(options);
        const bool finished = sweep.Run(endpoints, [&](const SweepResult& r) {
            exposition.Add(labelled ? &targets[r.index] : nullptr, r);
            ++counts[StatusWord(r.status)];
        });
        if (!finished)
            return ErrorAnswer(503, "the exporter is stopping");
    } catch (const std::system_error& e) {
        return Refuse(500, "failed", std::string("the system gives no event loop: ") + e.what());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& [result, count] : counts)
        m_metrics.CountProbe(result, count);
    m_metrics.ObserveProbeDuration(seconds);
    return {200, kExpositionContentType, exposition.Text(seconds)};
}
