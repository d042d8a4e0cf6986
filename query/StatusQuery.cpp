#include "query/StatusQuery.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/Translation.h"
#include "protocol/ServerAddress.h"
#include "query/BlockingSocket.h"
#include "query/ServerAddressException.h"

CString SendStatusQuery(const CString& address, int timeoutSeconds, const StatusText& status,
                        const ReplyWait& wait) {
    Endpoint server;
    std::string reason;
    const std::chrono::seconds lookupBound(std::max(1, timeoutSeconds));
    LookupWait lookupWait;
    if (wait) {
        // A second more than the lookup's own bound, so that a lookup that runs out is reported.
        const int waitSeconds = static_cast<int>(lookupBound.count()) + 1;
        lookupWait = [&wait, waitSeconds](const std::function<bool(unsigned)>& done) {
            return wait(waitSeconds, [&done](UINT ms) { return done(ms); });
        };
    }
    switch (ResolveServerAddress(address.str(), lookupBound, server, reason, lookupWait)) {
    case AddressResolution::Resolved:
        break;
    case AddressResolution::NotAnAddress:
        throw CServerAddressException(address, std::move(reason));
    case AddressResolution::Abandoned:
        return kNoReplyText; // the caller gave up: nothing was sent
    }
    ws::sockaddr_in destination{};
    destination.sin_family = ws::AF_INET;
    destination.sin_port = ws::htons(server.port);
    std::memcpy(&destination.sin_addr.s_addr, server.bytes.data(), 4);

    CBlockingSocket socket;
    const CString payload = kStatusQueryText;
    status(FillText(TranslateText("Window", "Looking for KRL Server at: %1"), {address.str()}).c_str());

    socket.Create(ws::SOCK_DGRAM);
    socket.SendDatagram(payload, kStatusQueryLength, destination, kSendWaitSeconds);
    char buffer[kReplyBufferSize];
    ws::sockaddr_in sender{};
    int received = 0;
    if (!wait)
        received = socket.ReceiveDatagram(buffer, sizeof buffer, &sender, timeoutSeconds);
    else if (wait(timeoutSeconds, [&socket](UINT ms) { return socket.WaitReadable(ms); }))
        received = socket.ReceiveDatagram(buffer, sizeof buffer, &sender, 0);

    CString result = kNoReplyText;
    if (received > 0 && sender.sin_addr.s_addr == destination.sin_addr.s_addr) {
        const void* zero = std::memchr(buffer, '\0', static_cast<size_t>(received));
        result = CString(buffer, zero ? static_cast<int>(static_cast<const char*>(zero) - buffer) : received);
    }
    socket.Close();
    return result;
}
