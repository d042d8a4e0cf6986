#pragma once
// The exporter's HTTP listener: /probe, /metrics and a small index page, with every request bounded
// in size and time. The exporter's only door to the network beside the engine, and it only serves.
#include <functional>
#include <memory>
#include <string>

#include "exporter/ProbeHandler.h"
#include "exporter/SelfMetrics.h"

inline constexpr int kExporterPort = 9791;

struct ListenAddress {
    std::string host; // an address without brackets, or a name
    int port = kExporterPort;
    bool loopback = true; // only this machine can reach it
};

// "HOST[:PORT]", "[v6][:PORT]"; false with a reason.
bool ParseListenAddress(const std::string& text, ListenAddress& address, std::string& error);

class CHttpFront {
public:
    // Up to concurrency probes run at once; a few threads more answer the ones beyond with 503.
    CHttpFront(CProbeHandler& probes, CSelfMetrics& metrics, int concurrency);
    CHttpFront(const CHttpFront&) = delete;
    CHttpFront& operator=(const CHttpFront&) = delete;
    ~CHttpFront();

    // Binds the listening socket; false with a reason.
    bool Listen(const ListenAddress& address, std::string& error);
    // Serves on a pool of threads until stop returns true; stop is asked every 100 ms. False with a
    // reason when serving fails.
    bool Serve(const std::function<bool()>& stop, std::string& error);

private:
    struct Server;
    std::unique_ptr<Server> m_server;
};
