#include "app/ServerNetwork.h"
#include "echo/CIcmpEcho.h"
#include "echo/RuntimeLibraries.h"
#include "protocol/ServerAddress.h"
#include "query/StatusQuery.h"

namespace {
constexpr BYTE kEchoTimeToLive = 255;

class RealNetwork : public ServerNetwork {
public:
    CString QueryServer(const CString& address, int timeoutSeconds, CWnd& statusLine,
                        const ReplyWait& wait) override {
        return SendStatusQuery(
            address, timeoutSeconds, [&statusLine](const CString& text) { statusLine.SetWindowText(text); },
            wait);
    }

    bool Ping(const CString& address, DWORD& roundTripMs) override {
        if (!RuntimeLibraries::EchoUsable())
            return false; // reported at start; PING_TIME stays empty
        CIcmpEcho echo;
        CPingResults results;
        if (echo.Ping(ServerHostPart(address.str()).c_str(), &results, kEchoTimeToLive) == 0)
            return false;
        roundTripMs = results.m_dwRoundTripTime;
        return true;
    }
};
} // namespace

ServerNetwork& RealServerNetwork() {
    static RealNetwork network;
    return network;
}
