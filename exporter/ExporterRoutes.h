#pragma once
// What each path answers, as values over a request already read: the password check, then /probe,
// /sd, /metrics and the index page. No socket here, so tests call it directly; the HTTP front
// runs it on a worker thread of its own for each request.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "exporter/BasicAuth.h"
#include "exporter/ProbeHandler.h"
#include "exporter/SelfMetrics.h"

struct HttpRequest {
    std::string path;
    std::map<std::string, std::string> params; // the query's arguments, the first of each name
    std::optional<std::string> authorization;
    std::optional<std::string> scrapeTimeout; // X-Prometheus-Scrape-Timeout-Seconds
};

inline constexpr const char* kAuthRealmHeader = "Basic realm=\"pitlark-exporter\"";

class CExporterRoutes {
public:
    CExporterRoutes(CProbeHandler& probes, CSelfMetrics& metrics);

    // Any thread; a request already under way keeps the one it started with.
    void SetAuth(std::shared_ptr<const CBasicAuth> auth);
    HttpAnswer Answer(const HttpRequest& request);
    // Ends the probes in flight: they answer 503 "the exporter is stopping".
    void Stop() { m_probes.Stop(); }

private:
    std::shared_ptr<const CBasicAuth> Auth() const;

    CProbeHandler& m_probes;
    CSelfMetrics& m_metrics;
    mutable std::mutex m_lock;
    std::shared_ptr<const CBasicAuth> m_auth;
};
