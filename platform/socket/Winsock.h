#pragma once
// The socket layer: Windows Sockets 1.1 call shapes over POSIX sockets, reporting Winsock error
// numbers through WSAGetLastError. Everything lives in namespace ws so that it never collides with
// the C library's functions of the same names. Sockets are blocking; the layer never hands out 0
// as a socket, so callers may use 0 as "no socket".
#include <cstdint>

#include "platform/core/WinTypes.h"
#include "platform/socket/WinsockErrors.h"

#ifdef AF_INET
#error "Winsock.h uses names that the POSIX socket headers define as macros; do not include both"
#endif

namespace ws {

using u_char = std::uint8_t;
using u_short = std::uint16_t;
using u_int = std::uint32_t;
using u_long = std::uint32_t;
using SOCKET = std::uintptr_t;

constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;

constexpr int AF_UNSPEC = 0, AF_INET = 2;
constexpr int SOCK_STREAM = 1, SOCK_DGRAM = 2, SOCK_RAW = 3;
constexpr int IPPROTO_IP = 0, IPPROTO_ICMP = 1, IPPROTO_TCP = 6, IPPROTO_UDP = 17;
constexpr int MSG_OOB = 0x1, MSG_PEEK = 0x2, MSG_DONTROUTE = 0x4;

constexpr u_long INADDR_ANY = 0x00000000;
constexpr u_long INADDR_LOOPBACK = 0x7f000001;
constexpr u_long INADDR_BROADCAST = 0xffffffff;
constexpr u_long INADDR_NONE = 0xffffffff;

struct in_addr {
    u_long s_addr; // network byte order
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

struct timeval {
    LONG tv_sec;
    LONG tv_usec;
};

// A set of sockets by handle, not a bit mask: any handle value fits.
constexpr int kFdSetSize = 64;
struct fd_set {
    u_int fd_count;
    SOCKET fd_array[kFdSetSize];
};
inline void FdZero(fd_set& set) {
    set.fd_count = 0;
}
inline void FdSet(SOCKET s, fd_set& set) {
    for (u_int i = 0; i < set.fd_count; ++i)
        if (set.fd_array[i] == s)
            return;
    if (set.fd_count < kFdSetSize)
        set.fd_array[set.fd_count++] = s;
}
inline bool FdIsSet(SOCKET s, const fd_set& set) {
    for (u_int i = 0; i < set.fd_count; ++i)
        if (set.fd_array[i] == s)
            return true;
    return false;
}

constexpr WORD MAKEWORD_WS(BYTE lo, BYTE hi) {
    return static_cast<WORD>(lo | (hi << 8));
}

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int code);

// A socket of family AF_INET; fails with WSANOTINITIALISED before WSAStartup.
SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr* name, int namelen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);
// nfds is ignored. A time-out of null waits without bound. Returns the number of ready sockets and
// leaves only those in the sets; 0 when the time-out passed.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
// Sockets of this layer never have broadcast permission: the limited broadcast address is refused.
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
// A datagram longer than len fails with WSAEMSGSIZE (its first len bytes are in buf). A datagram
// socket reports a refused port (ICMP port unreachable) for an earlier send as WSAECONNRESET.
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);

u_short htons(u_short host);
u_short ntohs(u_short net);
u_long htonl(u_long host);
u_long ntohl(u_long net);
// Dotted text ("a.b.c.d", or the shorter classic forms) to an address in network byte order;
// INADDR_NONE for text that does not convert, the empty text included.
u_long inet_addr(const char* cp);
// Dotted-decimal text of an address, in a buffer of the calling thread that the next call reuses.
char* inet_ntoa(in_addr in);

} // namespace ws

using ws::MAKEWORD_WS;
