// The Winsock side of MoreCalls.h over the POSIX calls of MorePosix.cpp.
#include "platform/socket/MoreCalls.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/socket/LayerState.h"
#include "platform/socket/MorePosix.h"

namespace ws {

namespace {
int Fail(int code) {
    WSASetLastError(code);
    return SOCKET_ERROR;
}

template <class T> T* FailNone(int code) {
    WSASetLastError(code);
    return nullptr;
}

int Fd(SOCKET s) {
    return static_cast<int>(s);
}

// The layer's getsockname refuses a handle it did not hand out, and any call before WSAStartup.
int CheckSocket(SOCKET s) {
    sockaddr_in local{};
    int len = sizeof local;
    return getsockname(s, reinterpret_cast<sockaddr*>(&local), &len) == 0 ? 0 : SOCKET_ERROR;
}

int ReadIpv4(const sockaddr* name, int namelen, posix_net::Ipv4& out) {
    if (!name || namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    sockaddr_in in{};
    std::memcpy(&in, name, sizeof in);
    if (in.sin_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    out = {in.sin_addr.s_addr, in.sin_port};
    return 0;
}

int WriteIpv4(const posix_net::Ipv4& a, sockaddr* name, int* namelen) {
    if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = a.port;
    in.sin_addr.s_addr = a.addr;
    std::memcpy(name, &in, sizeof in);
    *namelen = sizeof in;
    return 0;
}

bool OptionOf(int level, int optname, posix_net::Option& out) {
    using posix_net::Option;
    if (level == IPPROTO_TCP && optname == TCP_NODELAY)
        return out = Option::NoDelay, true;
    if (level != SOL_SOCKET)
        return false;
    switch (optname) {
    case SO_REUSEADDR:
        out = Option::ReuseAddress;
        return true;
    case SO_KEEPALIVE:
        out = Option::KeepAlive;
        return true;
    case SO_LINGER:
        out = Option::Linger;
        return true;
    case SO_SNDBUF:
        out = Option::SendBuffer;
        return true;
    case SO_RCVBUF:
        out = Option::ReceiveBuffer;
        return true;
    case SO_ERROR:
        out = Option::Error;
        return true;
    case SO_TYPE:
        out = Option::Type;
        return true;
    default:
        return false;
    }
}

// The texts a lookup record points into, kept for the calling thread until its next lookup.
struct Strings {
    std::string name;
    std::vector<std::string> aliases;
    std::vector<char*> aliasPointers;
    std::string protocol;

    void Take(posix_net::NameRecord& r) {
        name = std::move(r.name);
        aliases = std::move(r.aliases);
        protocol = std::move(r.protocol);
        aliasPointers.clear();
        for (std::string& a : aliases)
            aliasPointers.push_back(a.data());
        aliasPointers.push_back(nullptr);
    }
};

struct HostRecord {
    Strings strings;
    std::vector<std::uint32_t> addresses;
    std::vector<char*> addressPointers;
    hostent host{};
};

hostent* AnswerHost(posix_net::NameRecord& r) {
    thread_local HostRecord t;
    t.strings.Take(r);
    t.addresses = std::move(r.addresses);
    t.addressPointers.clear();
    for (std::uint32_t& a : t.addresses)
        t.addressPointers.push_back(reinterpret_cast<char*>(&a));
    t.addressPointers.push_back(nullptr);
    t.host = {t.strings.name.data(), t.strings.aliasPointers.data(), static_cast<short>(AF_INET), 4,
              t.addressPointers.data()};
    return &t.host;
}

servent* AnswerService(posix_net::NameRecord& r) {
    thread_local Strings t;
    thread_local servent s{};
    t.Take(r);
    s = {t.name.data(), t.aliasPointers.data(), static_cast<short>(r.number), t.protocol.data()};
    return &s;
}

protoent* AnswerProtocol(posix_net::NameRecord& r) {
    thread_local Strings t;
    thread_local protoent p{};
    t.Take(r);
    p = {t.name.data(), t.aliasPointers.data(), static_cast<short>(r.number)};
    return &p;
}
} // namespace

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
    if (CheckSocket(s) != 0)
        return INVALID_SOCKET;
    if (addr && (!addrlen || *addrlen < static_cast<int>(sizeof(sockaddr_in)))) {
        Fail(WSAEFAULT);
        return INVALID_SOCKET;
    }
    posix_net::Ipv4 peer;
    int fd = posix_net::Accept(Fd(s), &peer);
    if (fd < 0)
        return INVALID_SOCKET;
    // The layer hands out only sockets it opened itself: open one and let it stand for the
    // accepted connection.
    SOCKET accepted = socket(AF_INET, SOCK_STREAM, 0);
    if (accepted == INVALID_SOCKET || posix_net::MoveDescriptor(fd, Fd(accepted)) != 0) {
        if (accepted != INVALID_SOCKET)
            closesocket(accepted);
        return INVALID_SOCKET;
    }
    if (addr)
        WriteIpv4(peer, addr, addrlen);
    return accepted;
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    posix_net::Ipv4 to;
    if (ReadIpv4(name, namelen, to) != 0)
        return SOCKET_ERROR;
    if (to.addr == htonl(INADDR_BROADCAST))
        return Fail(WSAEACCES);
    if (to.addr == htonl(INADDR_ANY) || to.port == 0)
        return Fail(WSAEADDRNOTAVAIL);
    return posix_net::Connect(Fd(s), to) == 0 ? 0 : SOCKET_ERROR;
}

int listen(SOCKET s, int backlog) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    return posix_net::Listen(Fd(s), backlog) == 0 ? 0 : SOCKET_ERROR;
}

int getpeername(SOCKET s, sockaddr* name, int* namelen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    if (!name || !namelen || *namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    posix_net::Ipv4 peer;
    if (posix_net::PeerAddress(Fd(s), peer) != 0)
        return SOCKET_ERROR;
    return WriteIpv4(peer, name, namelen);
}

int ioctlsocket(SOCKET s, long cmd, u_long* argp) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    if (!argp)
        return Fail(WSAEFAULT);
    if (cmd == FIONBIO)
        return posix_net::SetNonBlocking(Fd(s), *argp != 0) == 0 ? 0 : SOCKET_ERROR;
    if (cmd == FIONREAD)
        return posix_net::BytesReadable(Fd(s), *argp) == 0 ? 0 : SOCKET_ERROR;
    return Fail(WSAEINVAL);
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    posix_net::Option option;
    if (!OptionOf(level, optname, option))
        return Fail(WSAENOPROTOOPT);
    const int size = option == posix_net::Option::Linger ? static_cast<int>(sizeof(linger))
                                                         : static_cast<int>(sizeof(int));
    if (!optval || !optlen || *optlen < size)
        return Fail(WSAEFAULT);
    int value = 0, seconds = 0;
    if (posix_net::GetOption(Fd(s), option, value, seconds) != 0)
        return SOCKET_ERROR;
    if (option == posix_net::Option::Linger) {
        linger l{static_cast<u_short>(value), static_cast<u_short>(seconds)};
        std::memcpy(optval, &l, sizeof l);
    } else {
        std::memcpy(optval, &value, sizeof value);
    }
    *optlen = size;
    return 0;
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    posix_net::Option option;
    if (!OptionOf(level, optname, option))
        return Fail(WSAENOPROTOOPT);
    if (!optval)
        return Fail(WSAEFAULT);
    int value = 0, seconds = 0;
    if (option == posix_net::Option::Linger) {
        if (optlen < static_cast<int>(sizeof(linger)))
            return Fail(WSAEFAULT);
        linger l{};
        std::memcpy(&l, optval, sizeof l);
        value = l.l_onoff;
        seconds = l.l_linger;
    } else if (optlen >= static_cast<int>(sizeof(int))) {
        std::memcpy(&value, optval, sizeof value);
    } else if (optlen == 1) {
        value = static_cast<unsigned char>(*optval); // a BOOL option given as one byte
    } else {
        return Fail(WSAEFAULT);
    }
    return posix_net::SetOption(Fd(s), option, value, seconds) == 0 ? 0 : SOCKET_ERROR;
}

int recv(SOCKET s, char* buf, int len, int flags) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    if (len < 0 || (len > 0 && !buf))
        return Fail(WSAEFAULT);
    return posix_net::Receive(Fd(s), buf, len, flags);
}

int send(SOCKET s, const char* buf, int len, int flags) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    if (len < 0 || (len > 0 && !buf))
        return Fail(WSAEFAULT);
    return posix_net::Send(Fd(s), buf, len, flags);
}

int shutdown(SOCKET s, int how) {
    if (CheckSocket(s) != 0)
        return SOCKET_ERROR;
    return posix_net::Shutdown(Fd(s), how) == 0 ? 0 : SOCKET_ERROR;
}

hostent* gethostbyaddr(const char* addr, int len, int type) {
    if (!LayerStarted())
        return FailNone<hostent>(WSANOTINITIALISED);
    if (!addr || len < 4)
        return FailNone<hostent>(WSAEFAULT);
    if (type != AF_INET)
        return FailNone<hostent>(WSAEAFNOSUPPORT);
    std::uint32_t address;
    std::memcpy(&address, addr, 4);
    posix_net::NameRecord r;
    return posix_net::HostByAddress(address, r) ? AnswerHost(r) : nullptr;
}

hostent* gethostbyname(const char* name) {
    if (!LayerStarted())
        return FailNone<hostent>(WSANOTINITIALISED);
    if (!name)
        return FailNone<hostent>(WSAEFAULT);
    posix_net::NameRecord r;
    return posix_net::HostByName(name, r) ? AnswerHost(r) : nullptr;
}

int gethostname(char* name, int namelen) {
    if (!LayerStarted())
        return Fail(WSANOTINITIALISED);
    std::string text;
    if (!name || namelen <= 0)
        return Fail(WSAEFAULT);
    if (posix_net::HostName(text) != 0)
        return SOCKET_ERROR;
    if (static_cast<int>(text.size()) >= namelen)
        return Fail(WSAEFAULT);
    std::memcpy(name, text.c_str(), text.size() + 1);
    return 0;
}

servent* getservbyport(int port, const char* proto) {
    if (!LayerStarted())
        return FailNone<servent>(WSANOTINITIALISED);
    posix_net::NameRecord r;
    return posix_net::ServiceByPort(port, proto, r) ? AnswerService(r) : nullptr;
}

servent* getservbyname(const char* name, const char* proto) {
    if (!LayerStarted())
        return FailNone<servent>(WSANOTINITIALISED);
    if (!name)
        return FailNone<servent>(WSAEFAULT);
    posix_net::NameRecord r;
    return posix_net::ServiceByName(name, proto, r) ? AnswerService(r) : nullptr;
}

protoent* getprotobynumber(int proto) {
    if (!LayerStarted())
        return FailNone<protoent>(WSANOTINITIALISED);
    posix_net::NameRecord r;
    return posix_net::ProtocolByNumber(proto, r) ? AnswerProtocol(r) : nullptr;
}

protoent* getprotobyname(const char* name) {
    if (!LayerStarted())
        return FailNone<protoent>(WSANOTINITIALISED);
    if (!name)
        return FailNone<protoent>(WSAEFAULT);
    posix_net::NameRecord r;
    return posix_net::ProtocolByName(name, r) ? AnswerProtocol(r) : nullptr;
}

int __WSAFDIsSet(SOCKET s, fd_set* set) {
    return set && FdIsSet(s, *set) ? 1 : 0;
}

} // namespace ws
