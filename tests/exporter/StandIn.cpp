#include "tests/exporter/StandIn.h"

#include "tools/SimRunner.h"

struct CStandIn::Impl {
    explicit Impl(const std::string& address) : started(ws::WSAStartup(MAKEWORD_WS(1, 1), &data) == 0) {
        SimOptions o;
        o.address = address;
        runner = std::make_unique<CSimRunner>(o);
    }
    ~Impl() {
        runner.reset();
        if (started)
            ws::WSACleanup();
    }
    ws::WSADATA data{};
    bool started;
    std::unique_ptr<CSimRunner> runner;
};

CStandIn::CStandIn(const std::string& address) : m_impl(std::make_unique<Impl>(address)) {}
CStandIn::~CStandIn() = default;
bool CStandIn::IsOpen() const {
    return m_impl->started && m_impl->runner->IsOpen();
}
std::string CStandIn::Error() const {
    return m_impl->started ? m_impl->runner->Error() : "the socket layer did not start";
}
