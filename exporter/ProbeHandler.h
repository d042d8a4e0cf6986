#pragma once
// What /probe answers, as a value: the checks of a request (target form, known target, the scrape's
// timeout header, probes in flight) and the probe itself on the engine. No socket of its own beyond
// the engine's, so tests drive it directly.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exporter/KnownTargets.h"
#include "exporter/SelfMetrics.h"

struct ProbeRequest {
    std::optional<std::string> target;        // ?target=
    std::optional<std::string> list;          // ?list=
    std::optional<std::string> scrapeTimeout; // the X-Prometheus-Scrape-Timeout-Seconds header
};

struct HttpAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
};

struct ProbeSettings {
    std::chrono::milliseconds timeout{6000};
    int retries = 1;
    bool ping = false;
    int concurrency = 64; // probes at once; more are answered 503
    bool allowAnyTarget = false;
    std::function<bool()> stopRequested; // ends probes in flight when the exporter stops
};

// The smaller of configured and the scrape's timeout less half a second (half the scrape's timeout
// when that leaves nothing). False with a reason for a header that is not a number of seconds.
bool ProbeTimeout(std::chrono::milliseconds configured, const std::optional<std::string>& header,
                  std::chrono::milliseconds& timeout, std::string& error);

// A 4xx/5xx answer: one line of plain text.
HttpAnswer ErrorAnswer(int status, const std::string& reason);

class CProbeHandler {
public:
    // list may be null: the known targets are then the given ones alone.
    CProbeHandler(ProbeSettings settings, std::vector<KnownTarget> given, ITargetSource* list,
                  CSelfMetrics& metrics);
    CProbeHandler(const CProbeHandler&) = delete;
    CProbeHandler& operator=(const CProbeHandler&) = delete;

    HttpAnswer Probe(const ProbeRequest& request);

private:
    bool ReadKnownTargets(std::vector<KnownTarget>& targets, std::string& error);
    HttpAnswer Refuse(int status, const std::string& result, const std::string& reason);
    HttpAnswer Sweep(const std::vector<KnownTarget>& targets, bool labelled,
                     std::chrono::milliseconds timeout);

    const ProbeSettings m_settings;
    const std::vector<KnownTarget> m_given;
    ITargetSource* const m_list;
    CSelfMetrics& m_metrics;
    std::atomic<int> m_inFlight{0};
};
