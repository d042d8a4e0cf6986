#include "platform/socket/MorePosix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/core/LastError.h"
#include "platform/socket/PosixDetail.h"
#include "platform/socket/WinsockErrors.h"

namespace posix_net {

namespace {
constexpr int kHostNotFound = 11001, kTryAgain = 11002, kNoRecovery = 11003, kNoData = 11004;

struct ErrnoCode {
    int errnoValue;
    int winsockCode;
};

// The errors that stream calls and options meet, as Winsock numbers them.
constexpr ErrnoCode kCodes[] = {
    {EBADF, ws::WSAENOTSOCK},
    {ENOTSOCK, ws::WSAENOTSOCK},
    {EFAULT, ws::WSAEFAULT},
    {EINVAL, ws::WSAEINVAL},
    {EMFILE, ws::WSAEMFILE},
    {ENFILE, ws::WSAEMFILE},
    {EAGAIN, ws::WSAEWOULDBLOCK},
    {EINPROGRESS, ws::WSAEINPROGRESS},
    {EALREADY, ws::WSAEALREADY},
    {EOPNOTSUPP, ws::WSAEOPNOTSUPP},
    {EADDRINUSE, ws::WSAEADDRINUSE},
    {EADDRNOTAVAIL, ws::WSAEADDRNOTAVAIL},
    {ENETDOWN, ws::WSAENETDOWN},
    {ENETUNREACH, ws::WSAENETUNREACH},
    {ENETRESET, ws::WSAENETRESET},
    {ECONNABORTED, ws::WSAECONNABORTED},
    {ECONNRESET, ws::WSAECONNRESET},
    {ENOBUFS, ws::WSAENOBUFS},
    {ENOMEM, ws::WSAENOBUFS},
    {EISCONN, ws::WSAEISCONN},
    {ENOTCONN, ws::WSAENOTCONN},
    {ESHUTDOWN, ws::WSAESHUTDOWN},
    {EPIPE, ws::WSAESHUTDOWN},
    {ETIMEDOUT, ws::WSAETIMEDOUT},
    {ECONNREFUSED, ws::WSAECONNREFUSED},
    {EHOSTUNREACH, ws::WSAEHOSTUNREACH},
    {EACCES, ws::WSAEACCES},
    {ENOPROTOOPT, ws::WSAENOPROTOOPT},
    {ENAMETOOLONG, ws::WSAEFAULT},
};

int CodeOf(int e) {
    for (const ErrnoCode& c : kCodes)
        if (c.errnoValue == e)
            return c.winsockCode;
    return ws::WSAEINVAL;
}

// Stream calls and options meet errors that the datagram side never does; they use this table.
int FailStreamErrno() {
    return Fail(CodeOf(errno));
}

bool FailLookup(int herr) {
    Fail(herr == TRY_AGAIN     ? kTryAgain
         : herr == NO_RECOVERY ? kNoRecovery
         : herr == NO_DATA     ? kNoData
                               : kHostNotFound);
    return false;
}

void CopyList(char** list, std::vector<std::string>& out) {
    out.clear();
    for (char** p = list; p && *p; ++p)
        out.emplace_back(*p);
}

// Runs a reentrant lookup, growing its work area while the C library says it is too small, and
// copies the answer out while the work area it points into still exists.
template <class Record, class Call, class Copy>
bool Lookup(Call&& call, Copy&& copy, NameRecord& out, int& herr) {
    std::vector<char> work(1024);
    for (;;) {
        Record record{};
        Record* result = nullptr;
        int rc = call(&record, work.data(), work.size(), &result, &herr);
        if (rc == ERANGE && work.size() < (1u << 20)) {
            work.resize(work.size() * 2);
            continue;
        }
        if (rc != 0 || result == nullptr)
            return false;
        copy(*result, out);
        return true;
    }
}

void FromHost(const hostent& h, NameRecord& out) {
    out = NameRecord{};
    out.name = h.h_name ? h.h_name : "";
    CopyList(h.h_aliases, out.aliases);
    if (h.h_addrtype == AF_INET && h.h_length == 4)
        for (char** p = h.h_addr_list; p && *p; ++p) {
            std::uint32_t a;
            std::memcpy(&a, *p, 4);
            out.addresses.push_back(a);
        }
}

void FromService(const servent& s, NameRecord& out) {
    out = NameRecord{};
    out.name = s.s_name ? s.s_name : "";
    CopyList(s.s_aliases, out.aliases);
    out.number = s.s_port;
    out.protocol = s.s_proto ? s.s_proto : "";
}

void FromProtocol(const protoent& p, NameRecord& out) {
    out = NameRecord{};
    out.name = p.p_name ? p.p_name : "";
    CopyList(p.p_aliases, out.aliases);
    out.number = p.p_proto;
}
} // namespace

int Accept(int fd, Ipv4* peer) {
    for (;;) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        int s = ::accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
        if (s < 0 && errno == EINTR)
            continue;
        if (s < 0)
            return FailStreamErrno();
        if (peer) {
            peer->addr = sa.sin_addr.s_addr;
            peer->port = sa.sin_port;
        }
        return s;
    }
}

int Connect(int fd, const Ipv4& to) {
    sockaddr_in sa = ToSockaddr(to);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return 0;
    if (errno != EINTR)
        return FailStreamErrno();
    // Interrupted: the kernel goes on connecting; wait for its outcome as a blocking call would.
    pollfd p{fd, POLLOUT, 0};
    while (::poll(&p, 1, -1) < 0)
        if (errno != EINTR)
            return FailStreamErrno();
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    return error == 0 ? 0 : Fail(CodeOf(error));
}

int Listen(int fd, int backlog) {
    return ::listen(fd, backlog) == 0 ? 0 : FailStreamErrno();
}

int PeerAddress(int fd, Ipv4& peer) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return FailStreamErrno();
    peer.addr = sa.sin_addr.s_addr;
    peer.port = sa.sin_port;
    return 0;
}

int MoveDescriptor(int from, int to) {
    int rc = ::dup3(from, to, O_CLOEXEC);
    int e = errno;
    ::close(from);
    return rc < 0 ? Fail(CodeOf(e)) : 0;
}

int SetNonBlocking(int fd, bool on) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return FailStreamErrno();
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0 ? 0 : FailStreamErrno();
}

int BytesReadable(int fd, std::uint32_t& count) {
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0)
        return FailStreamErrno();
    count = static_cast<std::uint32_t>(n < 0 ? 0 : n);
    return 0;
}

namespace {
bool SystemOption(Option option, int& level, int& name) {
    switch (option) {
    case Option::ReuseAddress:
        level = SOL_SOCKET;
        name = SO_REUSEADDR;
        return true;
    case Option::KeepAlive:
        level = SOL_SOCKET;
        name = SO_KEEPALIVE;
        return true;
    case Option::Linger:
        level = SOL_SOCKET;
        name = SO_LINGER;
        return true;
    case Option::SendBuffer:
        level = SOL_SOCKET;
        name = SO_SNDBUF;
        return true;
    case Option::ReceiveBuffer:
        level = SOL_SOCKET;
        name = SO_RCVBUF;
        return true;
    case Option::Error:
        level = SOL_SOCKET;
        name = SO_ERROR;
        return true;
    case Option::Type:
        level = SOL_SOCKET;
        name = SO_TYPE;
        return true;
    case Option::NoDelay:
        level = IPPROTO_TCP;
        name = TCP_NODELAY;
        return true;
    }
    return false;
}
} // namespace

int GetOption(int fd, Option option, int& value, int& seconds) {
    int level = 0, name = 0;
    if (!SystemOption(option, level, name))
        return Fail(ws::WSAENOPROTOOPT);
    if (option == Option::Linger) {
        ::linger l{};
        socklen_t len = sizeof l;
        if (::getsockopt(fd, level, name, &l, &len) != 0)
            return FailStreamErrno();
        value = l.l_onoff;
        seconds = l.l_linger;
        return 0;
    }
    socklen_t len = sizeof value;
    if (::getsockopt(fd, level, name, &value, &len) != 0)
        return FailStreamErrno();
    if (option == Option::Error && value != 0)
        value = CodeOf(value);
    if (option == Option::Type)
        value = value == SOCK_STREAM ? 1 : value == SOCK_DGRAM ? 2 : 3;
    return 0;
}

int SetOption(int fd, Option option, int value, int seconds) {
    int level = 0, name = 0;
    if (option == Option::Error || option == Option::Type || !SystemOption(option, level, name))
        return Fail(ws::WSAENOPROTOOPT);
    if (option == Option::Linger) {
        ::linger l{value, seconds};
        return ::setsockopt(fd, level, name, &l, sizeof l) == 0 ? 0 : FailStreamErrno();
    }
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0 ? 0 : FailStreamErrno();
}

int Send(int fd, const char* data, int length, int flags) {
    int sysFlags = 0;
    if (SystemFlags(flags, sysFlags) < 0)
        return -1;
    for (;;) {
        // MSG_NOSIGNAL: a closed peer is an error code, not a signal that ends the process.
        ssize_t n = ::send(fd, data, static_cast<size_t>(length), sysFlags | MSG_NOSIGNAL);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return FailStreamErrno();
    }
}

int Receive(int fd, char* buffer, int capacity, int flags) {
    int sysFlags = 0;
    if (SystemFlags(flags, sysFlags) < 0)
        return -1;
    for (;;) {
        ssize_t n = ::recv(fd, buffer, static_cast<size_t>(capacity), sysFlags);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return FailStreamErrno();
    }
}

int Shutdown(int fd, int how) {
    int sysHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : how == 2 ? SHUT_RDWR : -1;
    if (sysHow < 0)
        return Fail(ws::WSAEINVAL);
    return ::shutdown(fd, sysHow) == 0 ? 0 : FailStreamErrno();
}

int HostName(std::string& name) {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return FailStreamErrno();
    name = buf;
    return 0;
}

bool HostByName(const char* name, NameRecord& out) {
    int herr = 0;
    auto call = [&](hostent* r, char* w, size_t n, hostent** res, int* e) {
        return ::gethostbyname_r(name, r, w, n, res, e);
    };
    return Lookup<hostent>(call, FromHost, out, herr) || FailLookup(herr);
}

bool HostByAddress(std::uint32_t address, NameRecord& out) {
    int herr = 0;
    auto call = [&](hostent* r, char* w, size_t n, hostent** res, int* e) {
        return ::gethostbyaddr_r(&address, sizeof address, AF_INET, r, w, n, res, e);
    };
    return Lookup<hostent>(call, FromHost, out, herr) || FailLookup(herr);
}

// Services and protocols that are not found answer WSANO_DATA.
bool ServiceByPort(int port, const char* protocol, NameRecord& out) {
    int unused = 0;
    auto call = [&](servent* r, char* w, size_t n, servent** res, int*) {
        return ::getservbyport_r(port, protocol, r, w, n, res);
    };
    return Lookup<servent>(call, FromService, out, unused) || FailLookup(NO_DATA);
}

bool ServiceByName(const char* name, const char* protocol, NameRecord& out) {
    int unused = 0;
    auto call = [&](servent* r, char* w, size_t n, servent** res, int*) {
        return ::getservbyname_r(name, protocol, r, w, n, res);
    };
    return Lookup<servent>(call, FromService, out, unused) || FailLookup(NO_DATA);
}

bool ProtocolByNumber(int number, NameRecord& out) {
    int unused = 0;
    auto call = [&](protoent* r, char* w, size_t n, protoent** res, int*) {
        return ::getprotobynumber_r(number, r, w, n, res);
    };
    return Lookup<protoent>(call, FromProtocol, out, unused) || FailLookup(NO_DATA);
}

bool ProtocolByName(const char* name, NameRecord& out) {
    int unused = 0;
    auto call = [&](protoent* r, char* w, size_t n, protoent** res, int*) {
        return ::getprotobyname_r(name, r, w, n, res);
    };
    return Lookup<protoent>(call, FromProtocol, out, unused) || FailLookup(NO_DATA);
}

} // namespace posix_net
