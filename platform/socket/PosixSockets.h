#pragma once
// The POSIX side of the socket layer, in neutral types so that it can be compiled without the
// Winsock names. Every call returns -1 on failure and leaves a Winsock error number in the
// thread's last-error value; handles are file descriptors.
#include <cstdint>
#include <string>

namespace posix_net {

// An IPv4 address and port, both in network byte order.
struct Ipv4 {
    std::uint32_t addr = 0;
    std::uint16_t port = 0;
};

// Flags of the layer (MSG_OOB, MSG_PEEK, MSG_DONTROUTE) have the classic values.
constexpr int kFlagOob = 0x1, kFlagPeek = 0x2, kFlagDontRoute = 0x4;

// The system's words for the errno behind a Winsock number ("Permission denied" for 10013); empty
// for the layer's own numbers (10093 before WSAStartup, for one).
std::string ErrorWords(int winsockCode);

int OpenSocket(int type, int protocol);
int CloseSocket(int fd);
int Bind(int fd, const Ipv4& local);
int LocalAddress(int fd, Ipv4& local);
int SendTo(int fd, const char* data, int length, int flags, const Ipv4& to);
int ReceiveFrom(int fd, char* buffer, int capacity, int flags, Ipv4* from);

struct WaitItem {
    int fd;
    bool wantRead, wantWrite, wantExcept;
    bool readable = false, writable = false, excepted = false;
};
// Waits until one item is ready or timeoutMicros has passed (negative: no bound). A signal that
// ends the wait early restarts it for the time that is left. Returns the number of ready items.
int Wait(WaitItem* items, int count, std::int64_t timeoutMicros);

} // namespace posix_net
