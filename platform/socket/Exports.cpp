// The C entry names of the socket layer's shared library, each forwarding to the layer.
//
// Several are also the C library's names (socket, send, select ...), with other signatures. The
// asm labels give the symbols those names without a C declaration to clash with. Inside the
// library the layer's own calls to the C library still reach the C library: the library is opened
// with RTLD_LOCAL and linked without -Bsymbolic, so the loader looks in the global scope, where
// the C library is, before it looks in the library itself.
#include "platform/socket/MoreCalls.h"
#include "platform/socket/Winsock.h"

#define PITLARK_EXPORT(ret, name, params, args)                                                              \
    extern "C" ret Export_##name params __asm__(#name);                                                      \
    extern "C" ret Export_##name params {                                                                    \
        return ws::name args;                                                                                \
    }

using namespace ws;

PITLARK_EXPORT(SOCKET, accept, (SOCKET s, sockaddr* a, int* n), (s, a, n))
PITLARK_EXPORT(int, bind, (SOCKET s, const sockaddr* a, int n), (s, a, n))
PITLARK_EXPORT(int, closesocket, (SOCKET s), (s))
PITLARK_EXPORT(int, connect, (SOCKET s, const sockaddr* a, int n), (s, a, n))
PITLARK_EXPORT(int, ioctlsocket, (SOCKET s, long c, u_long* p), (s, c, p))
PITLARK_EXPORT(int, getpeername, (SOCKET s, sockaddr* a, int* n), (s, a, n))
PITLARK_EXPORT(int, getsockname, (SOCKET s, sockaddr* a, int* n), (s, a, n))
PITLARK_EXPORT(int, getsockopt, (SOCKET s, int l, int o, char* v, int* n), (s, l, o, v, n))
PITLARK_EXPORT(u_long, htonl, (u_long v), (v))
PITLARK_EXPORT(u_short, htons, (u_short v), (v))
PITLARK_EXPORT(u_long, inet_addr, (const char* t), (t))
PITLARK_EXPORT(char*, inet_ntoa, (in_addr a), (a))
PITLARK_EXPORT(int, listen, (SOCKET s, int b), (s, b))
PITLARK_EXPORT(u_long, ntohl, (u_long v), (v))
PITLARK_EXPORT(u_short, ntohs, (u_short v), (v))
PITLARK_EXPORT(int, recv, (SOCKET s, char* b, int n, int f), (s, b, n, f))
PITLARK_EXPORT(int, recvfrom, (SOCKET s, char* b, int n, int f, sockaddr* a, int* l), (s, b, n, f, a, l))
PITLARK_EXPORT(int, select, (int n, fd_set* r, fd_set* w, fd_set* e, const timeval* t), (n, r, w, e, t))
PITLARK_EXPORT(int, send, (SOCKET s, const char* b, int n, int f), (s, b, n, f))
PITLARK_EXPORT(int, sendto, (SOCKET s, const char* b, int n, int f, const sockaddr* a, int l),
               (s, b, n, f, a, l))
PITLARK_EXPORT(int, setsockopt, (SOCKET s, int l, int o, const char* v, int n), (s, l, o, v, n))
PITLARK_EXPORT(int, shutdown, (SOCKET s, int h), (s, h))
PITLARK_EXPORT(SOCKET, socket, (int a, int t, int p), (a, t, p))
PITLARK_EXPORT(hostent*, gethostbyaddr, (const char* a, int n, int t), (a, n, t))
PITLARK_EXPORT(hostent*, gethostbyname, (const char* n), (n))
PITLARK_EXPORT(int, gethostname, (char* b, int n), (b, n))
PITLARK_EXPORT(servent*, getservbyport, (int p, const char* t), (p, t))
PITLARK_EXPORT(servent*, getservbyname, (const char* n, const char* t), (n, t))
PITLARK_EXPORT(protoent*, getprotobynumber, (int p), (p))
PITLARK_EXPORT(protoent*, getprotobyname, (const char* n), (n))
PITLARK_EXPORT(int, WSAStartup, (WORD v, WSADATA* d), (v, d))
PITLARK_EXPORT(int, WSACleanup, (), ())
PITLARK_EXPORT(void, WSASetLastError, (int c), (c))
PITLARK_EXPORT(int, WSAGetLastError, (), ())
PITLARK_EXPORT(int, __WSAFDIsSet, (SOCKET s, fd_set* f), (s, f))
