/*
 * Carries out the socket layer's calls with Linux system calls and reports failures as -1 with a
 * Winsock number in the thread's last error. OpenSocket records each new descriptor in a map
 * guarded by one lock, and CloseSocket takes it out. Refused ports travel through that map: Wait
 * finds the error on a datagram socket and marks its entry, then ReceiveFrom takes the mark and
 * fails once with WSAECONNRESET. ReceiveFrom reports a refusal that it meets itself in recvfrom
 * the same way.
 */
#include "platform/socket/PosixDetail.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/core/LastError.h"
#include "platform/socket/WinsockErrors.h"

namespace posix_net {

// Several errno values can share one number: EBADF and ENOTSOCK both become WSAENOTSOCK. A case
// added here also needs an entry among the candidates of ErrorWords, or its number will have no
// text.
int WinsockCode(int e) {
    switch (e) {
    case EINTR:
        return ws::WSAEINTR;
    case EBADF:
        return ws::WSAENOTSOCK;
    case EACCES:
    case EPERM:
        return ws::WSAEACCES;
    case EFAULT:
        return ws::WSAEFAULT;
    case EINVAL:
        return ws::WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return ws::WSAEMFILE;
    // EWOULDBLOCK has the same value on Linux, so a second case label for it would not compile.
    case EAGAIN:
        return ws::WSAEWOULDBLOCK;
    case EINPROGRESS:
        return ws::WSAEINPROGRESS;
    case EALREADY:
        return ws::WSAEALREADY;
    case ENOTSOCK:
        return ws::WSAENOTSOCK;
    case EDESTADDRREQ:
        return ws::WSAEDESTADDRREQ;
    case EMSGSIZE:
        return ws::WSAEMSGSIZE;
    case EPROTOTYPE:
        return ws::WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return ws::WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return ws::WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return ws::WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
        return ws::WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
        return ws::WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
        return ws::WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return ws::WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return ws::WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return ws::WSAENETDOWN;
    case ENETUNREACH:
        return ws::WSAENETUNREACH;
    case ENETRESET:
        return ws::WSAENETRESET;
    case ECONNABORTED:
        return ws::WSAECONNABORTED;
    case ECONNRESET:
        return ws::WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return ws::WSAENOBUFS;
    case EISCONN:
        return ws::WSAEISCONN;
    case ENOTCONN:
        return ws::WSAENOTCONN;
    case ESHUTDOWN:
    case EPIPE:
        return ws::WSAESHUTDOWN;
    case ETIMEDOUT:
        return ws::WSAETIMEDOUT;
    case ECONNREFUSED:
        return ws::WSAECONNREFUSED;
    case ENAMETOOLONG:
        return ws::WSAENAMETOOLONG;
    case EHOSTDOWN:
        return ws::WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return ws::WSAEHOSTUNREACH;
    default:
        return ws::WSAEINVAL;
    }
}

int Fail(int winsockCode) {
    ::SetLastError(static_cast<DWORD>(winsockCode));
    return -1;
}

// Must follow the failed call directly, since a later library call may change errno.
int FailErrno() {
    return Fail(WinsockCode(errno));
}

// Runs WinsockCode backwards: the first candidate that maps to the number supplies the text. Both
// EACCES and EPERM give WSAEACCES, and EACCES wins because it stands earlier.
std::string ErrorWords(int winsockCode) {
    // The errno values the layer turns into Winsock numbers, the more common of two first.
    static const int kCandidates[] = {
        EACCES,       EPERM,         EINTR,           ENOTSOCK,        EBADF,      EFAULT,       EINVAL,
        EMFILE,       ENFILE,        EAGAIN,          EINPROGRESS,     EALREADY,   EDESTADDRREQ, EMSGSIZE,
        EPROTOTYPE,   ENOPROTOOPT,   EPROTONOSUPPORT, ESOCKTNOSUPPORT, EOPNOTSUPP, EPFNOSUPPORT, EAFNOSUPPORT,
        EADDRINUSE,   EADDRNOTAVAIL, ENETDOWN,        ENETUNREACH,     ENETRESET,  ECONNABORTED, ECONNRESET,
        ENOBUFS,      ENOMEM,        EISCONN,         ENOTCONN,        ESHUTDOWN,  EPIPE,        ETIMEDOUT,
        ECONNREFUSED, ENAMETOOLONG,  EHOSTDOWN,       EHOSTUNREACH};
    for (int e : kCandidates)
        if (WinsockCode(e) == winsockCode)
            return std::strerror(e);
    return {};
}

// Address and port are already in network byte order, so they are copied without swapping.
sockaddr_in ToSockaddr(const Ipv4& a) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = a.addr;
    sa.sin_port = a.port;
    return sa;
}

// Flags of 0x3 give MSG_OOB | MSG_PEEK. Flags of 0x9 fail because of the unknown 0x8, and out
// stays unwritten.
int SystemFlags(int flags, int& out) {
    if (flags & ~(kFlagOob | kFlagPeek | kFlagDontRoute))
        return Fail(ws::WSAEOPNOTSUPP);
    out = ((flags & kFlagOob) ? MSG_OOB : 0) | ((flags & kFlagPeek) ? MSG_PEEK : 0) |
          ((flags & kFlagDontRoute) ? MSG_DONTROUTE : 0);
    return 0;
}

namespace {

// What the layer knows of each socket it opened: whether it is a datagram socket, remembered at
// its opening so that no receive has to ask, and whether its last send met a refused port (the
// next receive reports it: Winsock tells a datagram socket of a refused port and of nothing else
// that the network answers about a send).
struct SocketState {
    bool datagram = false;
    bool refused = false;
};
// Guards g_sockets. It is held for one map operation at a time and not across a system call, so a
// blocked receive does not hold up other sockets.
std::mutex g_socketsLock;
// Keyed by descriptor. One without an entry counts as neither datagram nor refused.
std::unordered_map<int, SocketState> g_sockets;

void Remember(int fd, bool datagram) {
    std::lock_guard<std::mutex> guard(g_socketsLock);
    // Overwrites whatever is there: the system reuses descriptor numbers, and a new socket must
    // not inherit an older one's mark.
    g_sockets[fd] = SocketState{datagram, false};
}

void Forget(int fd) {
    std::lock_guard<std::mutex> guard(g_socketsLock);
    g_sockets.erase(fd);
}

bool IsDatagramSocket(int fd) {
    std::lock_guard<std::mutex> guard(g_socketsLock);
    auto it = g_sockets.find(fd);
    return it != g_sockets.end() && it->second.datagram;
}

void MarkRefused(int fd) {
    std::lock_guard<std::mutex> guard(g_socketsLock);
    // Uses find rather than operator[], so that a socket closed meanwhile by another thread does
    // not gain a new entry.
    if (auto it = g_sockets.find(fd); it != g_sockets.end())
        it->second.refused = true;
}

bool IsRefused(int fd) {
    std::lock_guard<std::mutex> guard(g_socketsLock);
    auto it = g_sockets.find(fd);
    return it != g_sockets.end() && it->second.refused;
}

// The socket's kind, and whether a refusal was waiting (which is taken).
bool TakeState(int fd, bool& refused) {
    // The mark is read and cleared under one lock, so two receiving threads cannot both report the
    // same refusal.
    std::lock_guard<std::mutex> guard(g_socketsLock);
    auto it = g_sockets.find(fd);
    refused = it != g_sockets.end() && it->second.refused;
    if (refused)
        it->second.refused = false;
    return it != g_sockets.end() && it->second.datagram;
}

// ICMP reports for earlier sends wait in the socket's error queue and keep it signalled as
// ready until they are read.
void DiscardQueuedErrors(int fd) {
    // The loop normally ends when the queue is empty and recvmsg fails; the bound ends it even if
    // reports keep arriving. The contents are not used, and whatever exceeds the small buffers is
    // dropped with its message.
    for (int i = 0; i < 1024; ++i) {
        char data[64];
        char control[256];
        iovec iov{data, sizeof data};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        if (::recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            return;
    }
}

// Takes the pending report of a datagram socket that a wait found in error: a refused port is kept
// for the next receive; any other report is dropped.
void SettlePendingError(int fd) {
    // Reading SO_ERROR also clears it, so this is the one chance to see the value. If nothing is
    // pending it stays 0 and no mark is set.
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
    DiscardQueuedErrors(fd);
    if (error == ECONNREFUSED)
        MarkRefused(fd);
}

// The monotonic clock keeps a deadline in Wait from moving when the system time is set. 2 s and
// 1500 ns give 2000001.
std::int64_t NowMicros() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace

// Takes the Winsock type numbers 1 to 3 and maps them to the system's constants. The returned
// descriptor is always above 0 on success.
int OpenSocket(int type, int protocol) {
    int sysType = 0;
    switch (type) {
    case 1:
        sysType = SOCK_STREAM;
        break;
    case 2:
        sysType = SOCK_DGRAM;
        break;
    case 3:
        sysType = SOCK_RAW;
        break;
    default:
        return Fail(ws::WSAESOCKTNOSUPPORT);
    }
    int fd = ::socket(AF_INET, sysType | SOCK_CLOEXEC, protocol);
    if (fd < 0)
        return FailErrno();
    if (fd == 0) {
        // 0 means "no socket" to the layer's users.
        int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        // Saved before close, which may change errno.
        int e = errno;
        ::close(fd);
        if (moved < 0)
            return Fail(WinsockCode(e));
        fd = moved;
    }
    // Recorded under the final number, after a possible move away from 0.
    Remember(fd, sysType == SOCK_DGRAM);
    if (sysType == SOCK_DGRAM && (protocol == 0 || protocol == IPPROTO_UDP)) {
        // Without it Linux drops the ICMP reports for an unconnected socket, and a refused port
        // could only be told from silence by waiting.
        int on = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    }
    return fd;
}

int CloseSocket(int fd) {
    // Must come before close: once the number is free, another thread's OpenSocket may get it, and
    // a later Forget would erase that socket's entry.
    Forget(fd);
    // Linux releases the descriptor even when close reports an error; never close it twice.
    return ::close(fd) == 0 || errno == EINTR ? 0 : FailErrno();
}

int Bind(int fd, const Ipv4& local) {
    sockaddr_in sa = ToSockaddr(local);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : FailErrno();
}

// After a bind to port 0 this gives the port that the system chose.
int LocalAddress(int fd, Ipv4& local) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return FailErrno();
    local.addr = sa.sin_addr.s_addr;
    local.port = sa.sin_port;
    return 0;
}

int SendTo(int fd, const char* data, int length, int flags, const Ipv4& to) {
    int sysFlags = 0;
    if (SystemFlags(flags, sysFlags) < 0)
        return -1;
    sockaddr_in sa = ToSockaddr(to);
    for (;;) {
        // MSG_NOSIGNAL makes a send on a broken stream fail with EPIPE, reported as WSAESHUTDOWN,
        // instead of raising SIGPIPE, which by default ends the process.
        ssize_t n = ::sendto(fd, data, static_cast<size_t>(length), sysFlags | MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        if (n >= 0)
            return static_cast<int>(n);
        // An interrupted call has sent nothing, so repeating it cannot send the data twice.
        if (errno != EINTR)
            return FailErrno();
    }
}

int ReceiveFrom(int fd, char* buffer, int capacity, int flags, Ipv4* from) {
    int sysFlags = 0;
    if (SystemFlags(flags, sysFlags) < 0)
        return -1;
    bool refused = false;
    // The kind decides on MSG_TRUNC below: on a TCP socket Linux would discard the received bytes
    // instead of storing them.
    const bool datagram = TakeState(fd, refused);
    // Linux cuts an oversized datagram silently; MSG_TRUNC makes it tell the real length.
    if (datagram)
        sysFlags |= MSG_TRUNC;
    // A mark left by Wait is reported before the socket is read, so a datagram already waiting
    // stays queued for the next call.
    if (datagram && refused)
        return Fail(ws::WSAECONNRESET);
    for (;;) {
        // Zeroed for each try, so a receive that supplies no address yields address 0 and port 0.
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        ssize_t n = ::recvfrom(fd, buffer, static_cast<size_t>(capacity), sysFlags,
                               reinterpret_cast<sockaddr*>(&sa), &len);
        if (n < 0) {
            // Kept because DiscardQueuedErrors makes calls that overwrite errno.
            int e = errno;
            if (e == EINTR)
                continue;
            if (datagram)
                DiscardQueuedErrors(fd);
            return Fail(datagram && e == ECONNREFUSED ? ws::WSAECONNRESET : WinsockCode(e));
        }
        if (from) {
            from->addr = sa.sin_addr.s_addr;
            from->port = sa.sin_port;
        }
        // With capacity 100 and a datagram of 300 bytes, n is 300: the first 100 are in the
        // buffer, the rest is lost, and from is already filled.
        if (n > capacity)
            return Fail(ws::WSAEMSGSIZE);
        return static_cast<int>(n);
    }
}

// Polls until an item is ready or the deadline passes, sorting out datagram errors after each
// poll. A time-out of 0 polls once.
int Wait(WaitItem* items, int count, std::int64_t timeoutMicros) {
    std::vector<pollfd> fds(static_cast<size_t>(count));
    bool refusalPending = false;
    for (int i = 0; i < count; ++i) {
        short events = 0;
        if (items[i].wantRead)
            events |= POLLIN;
        if (items[i].wantWrite)
            events |= POLLOUT;
        if (items[i].wantExcept)
            events |= POLLPRI;
        fds[static_cast<size_t>(i)] = {items[i].fd, events, 0};
        // A mark already set makes its socket readable at once, though poll knows nothing of it.
        // The poll then runs with a time-out of 0, just to collect what else is ready.
        refusalPending |= items[i].wantRead && IsRefused(items[i].fd);
    }
    const bool bounded = timeoutMicros >= 0 && !refusalPending;
    const std::int64_t deadline = bounded ? NowMicros() + timeoutMicros : 0;
    for (;;) {
        int ms = refusalPending ? 0 : -1;
        if (bounded) {
            std::int64_t left = std::max<std::int64_t>(0, deadline - NowMicros());
            // Rounded up, so that 1500 microseconds become 2 ms; rounding down would end in a busy
            // loop of zero waits during the last millisecond. A wait longer than INT_MAX ms is
            // done in several polls.
            ms = static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, INT_MAX));
        }
        int ready = ::poll(fds.data(), static_cast<nfds_t>(count), ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return FailErrno();
        for (pollfd& f : fds) {
            if (f.revents & POLLNVAL)
                return Fail(ws::WSAENOTSOCK);
            // poll reports POLLERR even if nobody asked for it. Left in place, it would make the
            // socket readable and writable below for a report that is to be dropped.
            if ((f.revents & POLLERR) && IsDatagramSocket(f.fd)) {
                f.revents &= static_cast<short>(~POLLERR);
                SettlePendingError(f.fd);
            }
            // The mark belongs to the descriptor, so a further entry for the same socket sees it
            // too, although the first one already took SO_ERROR.
            if ((f.events & POLLIN) && IsRefused(f.fd))
                f.revents |= POLLIN;
        }
        int total = 0;
        for (int i = 0; i < count; ++i) {
            short r = fds[static_cast<size_t>(i)].revents;
            WaitItem& it = items[i];
            it.readable = it.wantRead && (r & (POLLIN | POLLERR | POLLHUP));
            it.writable = it.wantWrite && (r & (POLLOUT | POLLERR | POLLHUP));
            it.excepted = it.wantExcept && (r & POLLPRI);
            // Counts conditions: an item ready for both reading and writing adds 2. select passes
            // one item per set entry, so there each adds at most 1.
            total += it.readable + it.writable + it.excepted;
        }
        if (total > 0 || refusalPending || (bounded && NowMicros() >= deadline))
            return total;
        // Woken by a report that is dropped, or early: wait on for the time that is left.
        for (pollfd& f : fds)
            f.revents = 0;
    }
}

} // namespace posix_net
