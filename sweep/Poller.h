#pragma once
// One event loop's wait: an epoll set with a wake-up that any thread, or a signal handler, may
// ring; and a plain non-blocking datagram socket, for the stand-in servers.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "protocol/Endpoint.h"

class CPoller {
public:
    // Throws std::system_error when the system gives no epoll set.
    CPoller();
    CPoller(const CPoller&) = delete;
    CPoller& operator=(const CPoller&) = delete;
    ~CPoller();

    // Watches fd for input (and its errors) under token; false with errno set when it cannot.
    bool Watch(int fd, std::uint64_t token);
    void Forget(int fd);
    // Waits until an event, the wake-up or the time-out (-1: none; rounded up to whole
    // milliseconds); calls onEvent(token) for each ready socket. False when a signal ended the wait.
    bool Wait(std::chrono::nanoseconds timeout, const std::function<void(std::uint64_t)>& onEvent);
    // Any thread, async-signal-safe: the running or next Wait returns at once.
    void Wake();

private:
    int m_epoll = -1;
    int m_wake = -1;
};

// A non-blocking UDP socket that closes itself.
class CDatagramSocket {
public:
    CDatagramSocket() = default;
    CDatagramSocket(CDatagramSocket&& other) noexcept : m_fd(other.m_fd), m_ipv6(other.m_ipv6) {
        other.m_fd = -1;
    }
    CDatagramSocket& operator=(CDatagramSocket&& other) noexcept;
    CDatagramSocket(const CDatagramSocket&) = delete;
    CDatagramSocket& operator=(const CDatagramSocket&) = delete;
    ~CDatagramSocket() { Close(); }

    // Each returns 0, or the errno of the failure.
    int Open(bool ipv6);
    int Bind(const Endpoint& local);
    int SendTo(const std::string& bytes, const Endpoint& to);
    // The next datagram into buffer (at most capacity bytes kept); length is its whole length,
    // which may be more. Returns EAGAIN when none is waiting.
    int Receive(char* buffer, int capacity, int& length, Endpoint* from = nullptr);
    void Close();

    int Fd() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    bool m_ipv6 = false;
};

// strerror's text for errno.
std::string ErrorText(int error);
// A duration in milliseconds, for a result's query_ms and ping_ms.
inline double Millis(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
// "1 s", "0.25 s": a timeout as the results' texts name it.
std::string Seconds(std::chrono::milliseconds d);
// Lets this process hold at least count descriptors, as far as its hard limit allows; returns
// how many it may hold now.
int EnsureDescriptorRoom(int count);
