#pragma once
// One unconnected non-blocking UDP socket for a whole pass of one address family: datagrams go
// out in batches (sendmmsg) and come in in batches (recvmmsg), each with the time the kernel
// received it; the ICMP errors about what was sent wait in its error queue, each with the
// destination of the datagram it is about.
#include <cstdint>
#include <functional>
#include <string_view>
#include <sys/socket.h>
#include <vector>

#include "protocol/Endpoint.h"
#include "sweep/IcmpError.h"

struct InDatagram {
    Endpoint from;
    const char* data = nullptr;
    int length = 0;              // the whole datagram's, which may be more than was kept
    std::int64_t receivedNs = 0; // wall clock, from the kernel; 0 when it gave none
};

struct QueuedError {
    SocketError error;
    bool hasDestination = false;
    Endpoint destination; // where the datagram the error is about went, port included
};

class CSweepSocket {
public:
    CSweepSocket() = default;
    CSweepSocket(const CSweepSocket&) = delete;
    CSweepSocket& operator=(const CSweepSocket&) = delete;
    ~CSweepSocket() { Close(); }

    // 0 or the errno of the failure. The receive buffer is sized for `datagrams` replies at once:
    // forced where the process may, else as large as the system allows; Capacity says how many
    // it holds then.
    int Open(bool ipv6, int datagrams);
    int AllowBroadcast();
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    int Capacity() const { return m_capacity; }

    // Sends bytes to to[0..count) in order; returns how many went. When fewer went, error is the
    // errno of the first that did not. sentNs[i] is the wall clock as datagram i left.
    size_t Send(std::string_view bytes, const Endpoint* to, std::int64_t* sentNs, size_t count, int& error);
    // The datagrams waiting now, one batch at most (as many as Open was told, up to 256), each to onDatagram
    // (kept: at most keep bytes). Returns how many, 0 when none waits, -1 with error set when the call
    // failed.
    int Receive(int keep, const std::function<void(const InDatagram&)>& onDatagram, int& error);
    // Every queued error, oldest first, to onError; returns how many.
    int TakeErrors(const std::function<void(const QueuedError&)>& onError);

private:
    int m_fd = -1;
    bool m_ipv6 = false;
    int m_capacity = 1;
    int m_batch = 1;                      // datagrams a receive takes at most
    std::vector<std::uint64_t> m_buffers; // 8-byte aligned
};

// An endpoint as the socket calls take it, and back; the length of the address.
socklen_t SockaddrOf(const Endpoint& e, sockaddr_storage& out);
Endpoint EndpointOf(const sockaddr_storage& s);

// What one small reply takes of a receive buffer, with the kernel's own bookkeeping.
constexpr int kBytesPerDatagram = 2048;
// Sizes fd's receive buffer for count datagrams of kBytesPerDatagram; returns how many it holds.
int SizeReceiveBuffer(int fd, int count);
// Reads the kernel's receive time from a received message's control data; 0 when absent.
std::int64_t ReceivedNs(const msghdr& message);
// Turns on the kernel's receive times for fd.
void StampReceives(int fd);
