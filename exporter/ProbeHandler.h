#pragma once
// What /probe answers, as a value: the checks of a request (target form, known target, the scrape's
// timeout header, probes in flight) and the probe itself on the engine. No socket of its own beyond
// the engine's, so tests drive it directly.
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exporter/KnownTargets.h"
#include "exporter/SelfMetrics.h"

class CSweep;

struct ProbeRequest {
    std::optional<std::string> target;        // ?target=
    std::optional<std::string> list;          // ?list=
    std::optional<std::string> scrapeTimeout; // the X-Prometheus-Scrape-Timeout-Seconds header
};

struct HttpAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // beyond Content-Type
};

struct ProbeSettings {
    std::chrono::milliseconds timeout{6000};
    int retries = 1;
    bool ping = false;
    int concurrency = 64; // probes at once; more are answered 503
    bool allowAnyTarget = false;
    int listConcurrency = 4096; // servers of one list probe queried at once at most
};

// The one deadline of a probe request: the scrape's timeout less half a second, or half of it
// where that is more, never above configured; so a longer header never gives a shorter deadline.
std::chrono::milliseconds ScrapeDeadline(std::chrono::milliseconds configured, double headerSeconds);
// The same from the header's text; false with a reason for one that is not a number of seconds.
bool ProbeTimeout(std::chrono::milliseconds configured, const std::optional<std::string>& header,
                  std::chrono::milliseconds& timeout, std::string& error);

// Why a server of a list probe has no result of its own.
inline constexpr const char* kNotQueriedReason = "not queried within the scrape's deadline";

// A 4xx/5xx answer: one line of plain text.
HttpAnswer ErrorAnswer(int status, const std::string& reason);

class CProbeHandler {
public:
    // list may be null: the known targets are then the given ones alone.
    CProbeHandler(ProbeSettings settings, std::vector<KnownTarget> given, ITargetSource* list,
                  CSelfMetrics& metrics);
    CProbeHandler(const CProbeHandler&) = delete;
    CProbeHandler& operator=(const CProbeHandler&) = delete;

    // Any thread.
    HttpAnswer Probe(const ProbeRequest& request);
    // The list's entries, then the given targets not among them; false with a reason.
    bool KnownTargets(std::vector<KnownTarget>& targets, std::string& error);
    // Ends every probe in flight and refuses later ones: they answer 503 "the exporter is stopping".
    void Stop();

private:
    class CRunningSweep;
    HttpAnswer Refuse(int status, const std::string& result, const std::string& reason);
    HttpAnswer Sweep(const std::vector<KnownTarget>& targets, bool labelled,
                     std::chrono::milliseconds timeout);

    const ProbeSettings m_settings;
    const std::vector<KnownTarget> m_given;
    ITargetSource* const m_list;
    CSelfMetrics& m_metrics;
    std::atomic<int> m_inFlight{0};
    std::mutex m_sweepsLock;
    std::set<CSweep*> m_sweeps; // those running, to end them at a stop
    bool m_stopping = false;
};
