#include "tests/exporter/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CHttpConnection::CHttpConnection(const std::string& host, int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1)
        return;
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    if (m_fd >= 0)
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CHttpConnection::~CHttpConnection() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CHttpConnection::Send(const std::string& bytes) {
    size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return m_fd >= 0;
}

bool CHttpConnection::Fill(std::chrono::steady_clock::time_point until) {
    if (m_fd < 0 || m_closed)
        return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count();
    if (left <= 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0)
        return false;
    char buffer[65536];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        m_closed = true;
        return false;
    }
    m_buffer.append(buffer, static_cast<size_t>(n));
    return true;
}

std::optional<HttpReply> CHttpConnection::Read(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    size_t headEnd;
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos)
        if (!Fill(until))
            return std::nullopt;
    HttpReply reply;
    const std::string head = m_buffer.substr(0, headEnd);
    if (head.compare(0, 5, "HTTP/") != 0 || head.size() < 12)
        return std::nullopt;
    reply.status = std::stoi(head.substr(9, 3));
    size_t at = head.find("\r\n");
    while (at != std::string::npos && at < head.size()) {
        const size_t next = head.find("\r\n", at + 2);
        const std::string line =
            head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& c : name)
                c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
        at = next;
    }
    const auto length = reply.headers.find("content-length");
    const size_t bodyStart = headEnd + 4;
    if (length == reply.headers.end()) {
        while (Fill(until)) {
        }
        reply.body = m_buffer.substr(bodyStart);
        m_buffer.clear();
        return reply;
    }
    const size_t size = std::stoul(length->second);
    m_buffer.reserve(bodyStart + size);
    while (m_buffer.size() < bodyStart + size)
        if (!Fill(until))
            return std::nullopt;
    if (m_buffer.size() == bodyStart + size) {
        // A large answer alone on the connection is handed over, not copied.
        m_buffer.erase(0, bodyStart);
        reply.body = std::move(m_buffer);
        m_buffer.clear();
        return reply;
    }
    reply.body = m_buffer.substr(bodyStart, size);
    m_buffer.erase(0, bodyStart + size);
    return reply;
}

bool CHttpConnection::WaitClosed(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!m_closed && std::chrono::steady_clock::now() < until)
        Fill(until);
    return m_closed;
}

std::string GetRequest(const std::string& path, const std::string& extraHeaders) {
    return "GET " + path + " HTTP/1.1\r\nHost: exporter\r\n" + extraHeaders + "\r\n";
}

std::optional<HttpReply> HttpGet(const std::string& host, int port, const std::string& path,
                                 const std::string& extraHeaders, std::chrono::milliseconds bound) {
    CHttpConnection c(host, port);
    if (!c.Connected() || !c.Send(GetRequest(path, extraHeaders)))
        return std::nullopt;
    return c.Read(bound);
}

CSilentUdpPort::CSilentUdpPort(const std::string& host, int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &at.sin_addr) != 1)
        return;
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CSilentUdpPort::~CSilentUdpPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}
