#include "query/StatusQuery.h"

#include <cstring>

#include "query/BlockingSocket.h"

CString SendStatusQuery(const CString& address, int timeoutSeconds, CWnd& statusLine) {
    ws::sockaddr_in destination{};
    destination.sin_family = ws::AF_INET;
    destination.sin_port = ws::htons(kStatusQueryPort);
    // Not tested here: text that does not convert is refused by the send.
    destination.sin_addr.s_addr = ws::inet_addr(address);

    CBlockingSocket socket;
    const CString payload = kStatusQueryText;
    statusLine.SetWindowText("Looking for KRL Server at: " + address);

    socket.Create(ws::SOCK_DGRAM);
    socket.SendDatagram(payload, kStatusQueryLength, destination, kSendWaitSeconds);
    char buffer[kReplyBufferSize];
    ws::sockaddr_in sender{};
    int received = socket.ReceiveDatagram(buffer, sizeof buffer, &sender, timeoutSeconds);

    CString result = kNoReplyText;
    if (received > 0 && sender.sin_addr.s_addr == destination.sin_addr.s_addr) {
        const void* zero = std::memchr(buffer, '\0', static_cast<size_t>(received));
        result = CString(buffer, zero ? static_cast<int>(static_cast<const char*>(zero) - buffer) : received);
    }
    socket.Close();
    return result;
}
