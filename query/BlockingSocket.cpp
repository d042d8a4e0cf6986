#include "query/BlockingSocket.h"

#include "platform/core/Translation.h"

IMPLEMENT_DYNAMIC(CBlockingSocket, CObject)

namespace {
// A set holding only s, and a wait of whole seconds.
struct ReadinessWait {
    ws::fd_set set{};
    ws::timeval timeout{};
    ReadinessWait(ws::SOCKET s, int seconds) : timeout{seconds, 0} { ws::FdSet(s, set); }
    ReadinessWait(ws::SOCKET s, UINT ms)
        : timeout{static_cast<LONG>(ms / 1000), static_cast<LONG>(ms % 1000) * 1000} {
        ws::FdSet(s, set);
    }
};
} // namespace

CBlockingSocket::~CBlockingSocket() {
    Abort();
}

void CBlockingSocket::Create(int type) {
    m_hSock = ws::socket(ws::AF_INET, type, 0);
    if (m_hSock == ws::INVALID_SOCKET)
        throw CBlockingSocketException(PITLARK_TEXT("Window", "Create"));
}

void CBlockingSocket::Close() {
    if (m_hSock == 0)
        return;
    if (ws::closesocket(m_hSock) == ws::SOCKET_ERROR)
        throw CBlockingSocketException(PITLARK_TEXT("Window", "Close"));
    m_hSock = 0;
}

void CBlockingSocket::Abort() {
    if (m_hSock == 0 || m_hSock == ws::INVALID_SOCKET)
        return;
    // The layer's last error may already name the failure being reported; keep it.
    int pending = ws::WSAGetLastError();
    ws::closesocket(m_hSock);
    ws::WSASetLastError(pending);
    m_hSock = 0;
}

int CBlockingSocket::SendDatagram(const char* data, int length, const ws::sockaddr_in& destination,
                                  int seconds) {
    ReadinessWait wait(m_hSock, seconds);
    if (ws::select(0, nullptr, &wait.set, nullptr, &wait.timeout) == 0)
        throw CBlockingSocketException(PITLARK_TEXT("Window", "Send timeout"));
    int sent = ws::sendto(m_hSock, data, length, 0, reinterpret_cast<const ws::sockaddr*>(&destination),
                          sizeof destination);
    if (sent == ws::SOCKET_ERROR)
        throw CBlockingSocketException(PITLARK_TEXT("Window", "SendDatagram"));
    return sent;
}

int CBlockingSocket::ReceiveDatagram(char* buffer, int capacity, ws::sockaddr_in* sender, int seconds) {
    ReadinessWait wait(m_hSock, seconds);
    if (ws::select(0, &wait.set, nullptr, nullptr, &wait.timeout) == 0)
        return 0;
    int length = sizeof(ws::sockaddr_in);
    int received = ws::recvfrom(m_hSock, buffer, capacity, 0, reinterpret_cast<ws::sockaddr*>(sender),
                                sender ? &length : nullptr);
    if (received == ws::SOCKET_ERROR) {
        // The host answered that nothing listens on the port: no game server there.
        if (ws::WSAGetLastError() == ws::WSAECONNRESET)
            return 0;
        throw CBlockingSocketException(PITLARK_TEXT("Window", "ReceiveDatagram"));
    }
    return received;
}

bool CBlockingSocket::WaitReadable(UINT ms) {
    ReadinessWait wait(m_hSock, ms);
    // A failed wait counts as ready, so that the receive reports the failure.
    return ws::select(0, &wait.set, nullptr, nullptr, &wait.timeout) != 0;
}
