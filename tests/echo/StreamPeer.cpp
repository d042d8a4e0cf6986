#include "tests/echo/StreamPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr auto kBound = std::chrono::seconds(10);
}

StreamPeer::StreamPeer(const char* address, std::string data, bool holdOpen)
    : m_data(std::move(data)), m_holdOpen(holdOpen) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = ::inet_addr(address);
    socklen_t len = sizeof sa;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(m_listener, 1) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return;
    m_port = ntohs(sa.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

StreamPeer::~StreamPeer() {
    Release();
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void StreamPeer::Serve() {
    pollfd p{m_listener, POLLIN, 0};
    int fd = ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kBound).count())) == 1
                 ? ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)
                 : -1;
    if (fd >= 0) {
        ::send(fd, m_data.data(), m_data.size(), MSG_NOSIGNAL);
        std::unique_lock lock(m_mutex);
        m_sent = true;
        m_changed.notify_all();
        if (m_holdOpen)
            m_changed.wait_for(lock, kBound, [this] { return m_released; });
        ::close(fd);
    }
    std::lock_guard lock(m_mutex);
    m_sent = true;
    m_changed.notify_all();
}

void StreamPeer::WaitUntilSent() {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, kBound, [this] { return m_sent; });
}

void StreamPeer::Release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}
