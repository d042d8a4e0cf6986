#pragma once
// The rest of the Winsock 1.1 calls: stream sockets, options, and the blocking name, service and
// protocol lookups. Lookups answer in a record of the calling thread that its next lookup of the
// same kind reuses.
#include "platform/socket/Winsock.h"

namespace ws {

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};

struct servent {
    char* s_name;
    char** s_aliases;
    short s_port; // network byte order
    char* s_proto;
};

struct protoent {
    char* p_name;
    char** p_aliases;
    short p_proto;
};

struct linger {
    u_short l_onoff;
    u_short l_linger;
};

constexpr int SOL_SOCKET = 0xffff;
constexpr int SO_REUSEADDR = 0x0004, SO_KEEPALIVE = 0x0008, SO_LINGER = 0x0080;
constexpr int SO_SNDBUF = 0x1001, SO_RCVBUF = 0x1002, SO_ERROR = 0x1007, SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;
constexpr long FIONREAD = 0x4004667F, FIONBIO = static_cast<long>(0x8004667Eu);
constexpr int SD_RECEIVE = 0, SD_SEND = 1, SD_BOTH = 2;
constexpr int SOMAXCONN = 5;

constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
int connect(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
int getpeername(SOCKET s, sockaddr* name, int* namelen);
// FIONBIO and FIONREAD; other commands fail with WSAEINVAL.
int ioctlsocket(SOCKET s, long cmd, u_long* argp);
// SOL_SOCKET: SO_REUSEADDR, SO_KEEPALIVE, SO_LINGER, SO_SNDBUF, SO_RCVBUF, SO_ERROR and SO_TYPE (the
// last two read only); IPPROTO_TCP: TCP_NODELAY. Others fail with WSAENOPROTOOPT.
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int recv(SOCKET s, char* buf, int len, int flags);
int send(SOCKET s, const char* buf, int len, int flags);
int shutdown(SOCKET s, int how);

hostent* gethostbyaddr(const char* addr, int len, int type);
hostent* gethostbyname(const char* name);
int gethostname(char* name, int namelen);
// port in network byte order; proto may be none.
servent* getservbyport(int port, const char* proto);
servent* getservbyname(const char* name, const char* proto);
protoent* getprotobynumber(int proto);
protoent* getprotobyname(const char* name);

int __WSAFDIsSet(SOCKET s, fd_set* set);

} // namespace ws
