#include "exporter/ProbeHandler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <map>
#include <system_error>
#include <thread>

#include "exporter/Exposition.h"
#include "protocol/Latin1Text.h"
#include "protocol/StatusWord.h"
#include "sweep/Sweep.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* kPlainText = "text/plain; charset=utf-8";
// The servers in flight end by their own timeout, which starts a little after the request's.
constexpr std::chrono::milliseconds kDeadlineGrace{20};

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

// Ends a sweep at its deadline from a thread of its own, since the engine's timeout counts from each
// server's first send and the servers beyond its concurrency start late.
class CDeadlineCancel {
public:
    CDeadlineCancel(CSweep& sweep, Clock::time_point deadline)
        : m_thread([this, &sweep, deadline] {
              std::unique_lock<std::mutex> hold(m_lock);
              if (!m_ended.wait_until(hold, deadline, [this] { return m_done; }))
                  sweep.Cancel();
          }) {}
    ~CDeadlineCancel() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

std::vector<KnownTarget> WithoutRepeats(const std::vector<KnownTarget>& targets) {
    std::vector<KnownTarget> once;
    AppendNewTargets(once, targets);
    return once;
}
} // namespace

std::chrono::milliseconds ScrapeDeadline(std::chrono::milliseconds configured, double headerSeconds) {
    const double left = std::max(headerSeconds - 0.5, headerSeconds / 2);
    const double ms = std::max(1.0, std::floor(left * 1000.0));
    if (ms >= static_cast<double>(configured.count()))
        return configured;
    return std::chrono::milliseconds(static_cast<long long>(ms));
}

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
    timeout = ScrapeDeadline(configured, seconds);
    return true;
}

HttpAnswer ErrorAnswer(int status, const std::string& reason) {
    return {status, kPlainText, reason + "\n", {}};
}

// A sweep known to Stop while it runs; not started when the exporter is stopping already.
class CProbeHandler::CRunningSweep {
public:
    CRunningSweep(CProbeHandler& handler, CSweep& sweep) : m_handler(handler), m_sweep(sweep) {
        std::lock_guard<std::mutex> hold(m_handler.m_sweepsLock);
        m_started = !m_handler.m_stopping;
        if (m_started)
            m_handler.m_sweeps.insert(&m_sweep);
    }
    ~CRunningSweep() {
        std::lock_guard<std::mutex> hold(m_handler.m_sweepsLock);
        m_handler.m_sweeps.erase(&m_sweep);
    }
    bool Started() const { return m_started; }
    bool Stopping() const {
        std::lock_guard<std::mutex> hold(m_handler.m_sweepsLock);
        return m_handler.m_stopping;
    }

private:
    CProbeHandler& m_handler;
    CSweep& m_sweep;
    bool m_started = false;
};

CProbeHandler::CProbeHandler(ProbeSettings settings, std::vector<KnownTarget> given, ITargetSource* list,
                             CSelfMetrics& metrics)
    : m_settings(std::move(settings)), m_given(WithoutRepeats(given)), m_list(list), m_metrics(metrics) {}

bool CProbeHandler::KnownTargets(std::vector<KnownTarget>& targets, std::string& error) {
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
    if ((list || (!m_settings.allowAnyTarget && !given)) && !KnownTargets(known, error))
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

void CProbeHandler::Stop() {
    std::lock_guard<std::mutex> hold(m_sweepsLock);
    m_stopping = true;
    for (CSweep* sweep : m_sweeps)
        sweep->Cancel();
}

HttpAnswer CProbeHandler::Sweep(const std::vector<KnownTarget>& targets, bool labelled,
                                std::chrono::milliseconds timeout) {
    const Clock::time_point start = Clock::now();
    SweepOptions options;
    options.timeout = timeout;
    options.retries = m_settings.retries;
    options.ping = m_settings.ping;
    options.concurrency = static_cast<int>(
        std::clamp<size_t>(targets.size(), 1, static_cast<size_t>(std::max(1, m_settings.listConcurrency))));
    std::vector<Endpoint> endpoints;
    endpoints.reserve(targets.size());
    for (const KnownTarget& t : targets)
        endpoints.push_back(t.endpoint);
    CProbeExposition exposition(targets.size());
    std::map<std::string, std::uint64_t> counts;
    std::vector<bool> finished(targets.size());
    bool stopping = false;
    try {
        CSweep sweep(options);
        CRunningSweep running(*this, sweep);
        if (!running.Started())
            return ErrorAnswer(503, "the exporter is stopping");
        CDeadlineCancel cancel(sweep, start + timeout + kDeadlineGrace);
        const bool completed = sweep.Run(endpoints, [&](const SweepResult& r) {
            exposition.Add(labelled ? &targets[r.index] : nullptr, r);
            finished[r.index] = true;
            ++counts[StatusWord(r.status)];
        });
        stopping = !completed && running.Stopping();
    } catch (const std::system_error& e) {
        return Refuse(500, "failed", std::string("the system gives no event loop: ") + e.what());
    }
    if (stopping)
        return ErrorAnswer(503, "the exporter is stopping");
    // The deadline came first: the rest are silent, and the text says why.
    for (size_t i = 0; i < targets.size(); ++i) {
        if (finished[i])
            continue;
        SweepResult r;
        r.index = i;
        r.status = SweepStatus::Silent;
        r.error = kNotQueriedReason;
        exposition.Add(labelled ? &targets[i] : nullptr, r);
        exposition.AddNote(targets[i].address + ": silent, " + kNotQueriedReason);
        ++counts[StatusWord(r.status)];
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& [result, count] : counts)
        m_metrics.CountProbe(result, count);
    m_metrics.ObserveProbeDuration(seconds);
    return {200, kExpositionContentType, exposition.Text(seconds), {}};
}
