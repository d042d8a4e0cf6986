#include "exporter/ExporterRoutes.h"

#include "exporter/Exposition.h"
#include "exporter/ServiceDiscovery.h"

namespace {
const char* const kIndex = "<html><head><title>pitlark exporter</title></head><body>\n"
                           "<h1>pitlark exporter</h1>\n"
                           "<p><a href=\"/probe?list=1\">/probe?list=1</a>: every known target</p>\n"
                           "<p>/probe?target=ADDRESS[:PORT]: one known target</p>\n"
                           "<p><a href=\"/sd\">/sd</a>: the known targets for Prometheus' HTTP service "
                           "discovery</p>\n"
                           "<p><a href=\"/metrics\">/metrics</a>: the exporter's own metrics</p>\n"
                           "</body></html>\n";

std::optional<std::string> Param(const HttpRequest& request, const char* name) {
    const auto found = request.params.find(name);
    if (found == request.params.end())
        return std::nullopt;
    return found->second;
}
} // namespace

CExporterRoutes::CExporterRoutes(CProbeHandler& probes, CSelfMetrics& metrics)
    : m_probes(probes), m_metrics(metrics),
      m_auth(std::make_shared<CBasicAuth>(std::map<std::string, std::string>{})) {}

void CExporterRoutes::SetAuth(std::shared_ptr<const CBasicAuth> auth) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_auth = std::move(auth);
}

std::shared_ptr<const CBasicAuth> CExporterRoutes::Auth() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_auth;
}

HttpAnswer CExporterRoutes::Answer(const HttpRequest& request) {
    if (!Auth()->Allows(request.authorization)) {
        m_metrics.CountRefusal("unauthorized");
        HttpAnswer a = ErrorAnswer(401, "a user and password are needed (basic authentication)");
        a.headers.emplace_back("WWW-Authenticate", kAuthRealmHeader);
        return a;
    }
    if (request.path == "/probe")
        return m_probes.Probe({Param(request, "target"), Param(request, "list"), request.scrapeTimeout});
    if (request.path == "/metrics")
        return {200, kExpositionContentType, m_metrics.Render(), {}};
    if (request.path == "/sd") {
        std::vector<KnownTarget> targets;
        std::string error;
        if (!m_probes.KnownTargets(targets, error))
            return ErrorAnswer(500, "the known targets do not read: " + error);
        return {200, "application/json", RenderServiceDiscovery(targets), {}};
    }
    if (request.path == "/")
        return {200, "text/html; charset=utf-8", kIndex, {}};
    return ErrorAnswer(404, "no such page: /probe, /sd and /metrics are served");
}
