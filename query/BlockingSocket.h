#pragma once
// One socket of the socket layer for a status query: open, send one datagram, receive one datagram,
// close. Every send and receive first waits, in whole seconds, for the socket to be ready; every
// failure of the layer is thrown as a CBlockingSocketException.
#include "platform/core/CObject.h"
#include "platform/socket/Winsock.h"
#include "query/BlockingSocketException.h"

class CBlockingSocket : public CObject {
    DECLARE_DYNAMIC(CBlockingSocket)
public:
    CBlockingSocket() = default;
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;
    // Releases a socket that is still open, without throwing.
    ~CBlockingSocket() override;

    // Throws "Create"; afterwards m_hSock holds what the layer returned, INVALID_SOCKET included.
    void Create(int type);
    // Throws "Close" and keeps the socket; does nothing when no socket is open.
    void Close();
    // Releases the socket without throwing, for the ways out where a failure is already on its way.
    void Abort();
    // Throws "Send timeout" when the socket is not writable within seconds, "SendDatagram" when the
    // send fails.
    int SendDatagram(const char* data, int length, const ws::sockaddr_in& destination, int seconds);
    // Bytes received, or 0 when nothing arrived within seconds. A datagram longer than capacity
    // throws "ReceiveDatagram", as does any other failure except a refused port, which counts as
    // nothing arrived.
    int ReceiveDatagram(char* buffer, int capacity, ws::sockaddr_in* sender, int seconds);
    // Waits up to ms for something to read (a datagram, or the error a receive would report);
    // true when there is.
    bool WaitReadable(UINT ms);

    ws::SOCKET m_hSock = 0; // 0: no socket open
};
