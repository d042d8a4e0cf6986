// The Winsock side of the layer: argument checks and error numbers as Winsock gives them, over the
// POSIX calls of PosixSockets.cpp.
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/socket/LayerState.h"
#include "platform/socket/PosixSockets.h"
#include "platform/socket/Winsock.h"

namespace ws {

namespace {

// The sockets this layer has handed out. A handle that is not one of them is refused instead of
// reaching a descriptor that belongs to something else.
std::mutex g_lock;
std::unordered_set<SOCKET>& Open() {
    static std::unordered_set<SOCKET> set;
    return set;
}

bool IsOpen(SOCKET s) {
    std::lock_guard<std::mutex> guard(g_lock);
    return Open().count(s) != 0;
}

int Fail(int code) {
    WSASetLastError(code);
    return SOCKET_ERROR;
}

int Fd(SOCKET s) {
    return static_cast<int>(s);
}

// Checks what Winsock checks before touching the socket; 0 when the call may go on.
int CheckSocket(SOCKET s) {
    if (!LayerStarted())
        return Fail(WSANOTINITIALISED);
    if (!IsOpen(s))
        return Fail(WSAENOTSOCK);
    return 0;
}

int ToIpv4(const sockaddr* name, int namelen, posix_net::Ipv4& out) {
    if (!name || namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    sockaddr_in in{};
    std::memcpy(&in, name, sizeof in);
    if (in.sin_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    out.addr = in.sin_addr.s_addr;
    out.port = in.sin_port;
    return 0;
}

void FromIpv4(const posix_net::Ipv4& a, sockaddr* name) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = a.port;
    in.sin_addr.s_addr = a.addr;
    std::memcpy(name, &in, sizeof in);
}

int CollectSet(fd_set* set, int kind, std::vector<posix_net::WaitItem>& items, std::vector<SOCKET>& handles) {
    if (!set)
        return 0;
    if (set->fd_count > static_cast<u_int>(kFdSetSize))
        return Fail(WSAEINVAL);
    for (u_int i = 0; i < set->fd_count; ++i) {
        SOCKET s = set->fd_array[i];
        if (!IsOpen(s))
            return Fail(WSAENOTSOCK);
        items.push_back({Fd(s), kind == 0, kind == 1, kind == 2});
        handles.push_back(s);
    }
    return 0;
}

} // namespace

SOCKET socket(int af, int type, int protocol) {
    if (!LayerStarted() || af != AF_INET) {
        WSASetLastError(LayerStarted() ? WSAEAFNOSUPPORT : WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    int fd = posix_net::OpenSocket(type, protocol);
    if (fd < 0)
        return INVALID_SOCKET;
    SOCKET s = static_cast<SOCKET>(fd);
    std::lock_guard<std::mutex> guard(g_lock);
    Open().insert(s);
    return s;
}

int closesocket(SOCKET s) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        Open().erase(s);
    }
    return posix_net::CloseSocket(Fd(s)) < 0 ? SOCKET_ERROR : 0;
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    posix_net::Ipv4 local;
    if (ToIpv4(name, namelen, local) != 0)
        return SOCKET_ERROR;
    return posix_net::Bind(Fd(s), local) < 0 ? SOCKET_ERROR : 0;
}

int getsockname(SOCKET s, sockaddr* name, int* namelen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    posix_net::Ipv4 local;
    if (posix_net::LocalAddress(Fd(s), local) < 0)
        return SOCKET_ERROR;
    FromIpv4(local, name);
    *namelen = sizeof(sockaddr_in);
    return 0;
}

int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
    if (!LayerStarted())
        return Fail(WSANOTINITIALISED);
    std::vector<posix_net::WaitItem> items;
    std::vector<SOCKET> handles;
    fd_set* sets[3] = {readfds, writefds, exceptfds};
    for (int kind = 0; kind < 3; ++kind)
        if (CollectSet(sets[kind], kind, items, handles) != 0)
            return SOCKET_ERROR;
    if (items.empty())
        return Fail(WSAEINVAL);
    std::int64_t micros = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
            return Fail(WSAEINVAL);
        micros = static_cast<std::int64_t>(timeout->tv_sec) * 1000000 + timeout->tv_usec;
    }
    int ready = posix_net::Wait(items.data(), static_cast<int>(items.size()), micros);
    if (ready < 0)
        return SOCKET_ERROR;
    for (fd_set* set : sets)
        if (set)
            FdZero(*set);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].readable)
            FdSet(handles[i], *readfds);
        if (items[i].writable)
            FdSet(handles[i], *writefds);
        if (items[i].excepted)
            FdSet(handles[i], *exceptfds);
    }
    return ready;
}

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    if (len < 0 || (len > 0 && !buf))
        return Fail(WSAEFAULT);
    posix_net::Ipv4 dest;
    if (ToIpv4(to, tolen, dest) != 0)
        return SOCKET_ERROR;
    if (dest.addr == htonl(INADDR_BROADCAST))
        return Fail(WSAEACCES);
    if (dest.addr == htonl(INADDR_ANY) || dest.port == 0)
        return Fail(WSAEADDRNOTAVAIL);
    return posix_net::SendTo(Fd(s), buf, len, flags, dest);
}

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    if (len < 0 || (len > 0 && !buf))
        return Fail(WSAEFAULT);
    if (from && (!fromlen || *fromlen < static_cast<int>(sizeof(sockaddr_in))))
        return Fail(WSAEFAULT);
    posix_net::Ipv4 sender;
    int n = posix_net::ReceiveFrom(Fd(s), buf, len, flags, &sender);
    if (n < 0)
        return SOCKET_ERROR;
    if (from) {
        FromIpv4(sender, from);
        *fromlen = sizeof(sockaddr_in);
    }
    return n;
}

} // namespace ws
