#pragma once
// The exporter's HTTP listener on libmicrohttpd, driven from one thread of ours over epoll: it
// accepts, parses and writes for every connection, and runs each request's answer on a worker
// thread while its connection is suspended, so that slow probes, password checks and slow or idle
// clients never hold up anyone else. Every limit turns a client away at once, never into a queue:
// a cap on connections, on probes and on other requests at once, 10 s for a request's headers in
// all, 2 s for a silent connection. The exporter's only door to the network beside the engine, and
// it only serves.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "exporter/ExporterRoutes.h"
#include "exporter/SelfMetrics.h"
#include "exporter/WebConfig.h"

inline constexpr int kExporterPort = 9791;

struct ListenAddress {
    std::string host; // an address without brackets, or a name
    int port = kExporterPort;
    bool loopback = true; // only this machine can reach it
};

// "HOST[:PORT]", "[v6][:PORT]"; false with a reason.
bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error);

struct FrontSettings {
    int concurrency = 64;   // probes at once; more are answered 503 at once
    int otherRequests = 16; // other requests at once (metrics, discovery, the index, refusals)
    int connections = 2048; // open at once; more are answered 503 (TLS: closed) at once
    std::chrono::milliseconds headerDeadline{10000}; // for a request's headers in all
    unsigned idleSeconds = 2;                        // a connection that sends nothing is closed
    std::optional<TlsSettings> tls;
};

class CHttpFront {
public:
    CHttpFront(CExporterRoutes& routes, CSelfMetrics& metrics, FrontSettings settings);
    CHttpFront(const CHttpFront&) = delete;
    CHttpFront& operator=(const CHttpFront&) = delete;
    ~CHttpFront();

    // Binds the listening socket and readies TLS; false with a reason.
    bool Listen(const ListenAddress& address, std::string& error);
    // Runs on the serving thread about once a second (the web configuration's watch).
    void OnTick(std::function<void()> tick);
    // From the tick: new connections get these TLS settings (none: plain HTTP), those open keep
    // theirs. False with a reason when they do not start; the old ones stay.
    bool ChangeTls(const std::optional<TlsSettings>& tls, std::string& error);
    // Serves until stop returns true (asked at least every 100 ms), then ends the probes in flight,
    // sends what is answered and closes every connection.
    bool Serve(const std::function<bool()>& stop, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
