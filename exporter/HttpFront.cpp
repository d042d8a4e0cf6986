#include "exporter/HttpFront.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

#include "exporter/Exposition.h"
#include "protocol/Endpoint.h"

namespace {
constexpr int kSpareThreads = 8;
constexpr size_t kMaxBody = 4096;
constexpr time_t kReadSeconds = 5;
// An idle kept-alive connection holds a thread of the pool; scrapes come seconds apart anyway.
constexpr time_t kKeepAliveSeconds = 2;
constexpr time_t kWriteSeconds = 10;
constexpr size_t kKeepAliveRequests = 100;

const char* const kIndex = "<html><head><title>pitlark exporter</title></head><body>\n"
                           "<h1>pitlark exporter</h1>\n"
                           "<p><a href=\"/probe?list=1\">/probe?list=1</a>: every known target</p>\n"
                           "<p>/probe?target=ADDRESS[:PORT]: one known target</p>\n"
                           "<p><a href=\"/metrics\">/metrics</a>: the exporter's own metrics</p>\n"
                           "</body></html>\n";

std::optional<std::string> Param(const httplib::Request& request, const char* name) {
    if (!request.has_param(name))
        return std::nullopt;
    return request.get_param_value(name);
}

// Moves the body in: a list scrape's text is megabytes, and a copy of it costs the scrape time.
void Send(httplib::Response& response, HttpAnswer&& answer) {
    response.status = answer.status;
    response.body = std::move(answer.body);
    response.headers.erase("Content-Type");
    response.set_header("Content-Type", answer.contentType);
}
} // namespace

bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error) {
    AddressText parsed;
    if (!ParseAddressText(text, parsed, error))
        return error = "--listen: " + error, false;
    const bool portGiven = text.empty() || text[0] != '[' ? text.find(':') != std::string::npos
                                                          : text.find("]:") != std::string::npos;
    address.host = parsed.host;
    address.port = portGiven ? parsed.port : kExporterPort;
    switch (parsed.kind) {
    case AddressText::Kind::Ipv4:
        address.loopback = parsed.endpoint.bytes[0] == 127;
        break;
    case AddressText::Kind::Ipv6: {
        std::array<std::uint8_t, 16> one{};
        one[15] = 1;
        address.loopback = parsed.endpoint.bytes == one;
        break;
    }
    case AddressText::Kind::HostName:
        address.loopback = parsed.host == "localhost";
        break;
    }
    return true;
}

struct CHttpFront::Server {
    httplib::Server http;
    std::string where;
};

CHttpFront::CHttpFront(CProbeHandler& probes, CSelfMetrics& metrics, int concurrency)
    : m_server(std::make_unique<Server>()) {
    httplib::Server& http = m_server->http;
    const size_t threads = static_cast<size_t>(concurrency) + kSpareThreads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_read_timeout(kReadSeconds);
    http.set_write_timeout(kWriteSeconds);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    http.set_payload_max_length(kMaxBody);
    // The library's default shares the port (SO_REUSEPORT) with any later listener on it, so a
    // second exporter started by mistake would take half the scrapes; reusing the address alone
    // still restarts at once.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.Get("/probe", [&probes](const httplib::Request& request, httplib::Response& response) {
        ProbeRequest probe{Param(request, "target"), Param(request, "list"), std::nullopt};
        if (request.has_header("X-Prometheus-Scrape-Timeout-Seconds"))
            probe.scrapeTimeout = request.get_header_value("X-Prometheus-Scrape-Timeout-Seconds");
        Send(response, probes.Probe(probe));
    });
    http.Get("/metrics", [&metrics](const httplib::Request&, httplib::Response& response) {
        Send(response, {200, kExpositionContentType, metrics.Render()});
    });
    http.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kIndex, "text/html; charset=utf-8");
    });
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr e) {
            std::string what = "unknown error";
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                what = x.what();
            } catch (...) {
            }
            Send(response, ErrorAnswer(500, "the request failed: " + what));
        });
}

CHttpFront::~CHttpFront() = default;

bool CHttpFront::Listen(const ListenAddress& address, std::string& error) {
    m_server->where =
        (address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host) + ":" +
        std::to_string(address.port);
    if (!m_server->http.bind_to_port(address.host, address.port))
        return error = "cannot listen on " + m_server->where +
                       " (the port is in use, or the address is not one of this machine's)",
               false;
    return true;
}

bool CHttpFront::Serve(const std::function<bool()>& stop, std::string& error) {
    httplib::Server& http = m_server->http;
    std::atomic<bool> served{false}, ended{false};
    std::thread listener([&] {
        served = http.listen_after_bind();
        ended = true;
    });
    while (!ended && !stop())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A stop before the listener has started would be lost.
    while (!ended && !http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http.stop();
    listener.join();
    if (!served && !stop())
        return error = "serving on " + m_server->where + " ended", false;
    return true;
}
