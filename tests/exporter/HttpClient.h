#pragma once
// A bare HTTP/1.1 client over one TCP connection on loopback, byte by byte where a test needs it:
// requests written whole, in pieces or pipelined, answers read with a bound.
#include <chrono>
#include <map>
#include <optional>
#include <string>

struct HttpReply {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

class CHttpConnection {
public:
    CHttpConnection(const std::string& host, int port);
    ~CHttpConnection();
    CHttpConnection(const CHttpConnection&) = delete;
    CHttpConnection& operator=(const CHttpConnection&) = delete;

    bool Connected() const { return m_fd >= 0; }
    bool Send(const std::string& bytes);
    // The next answer on the connection; nothing when none came whole within bound.
    std::optional<HttpReply> Read(std::chrono::milliseconds bound = std::chrono::seconds(10));
    // Waits until the server closes the connection; false when it stays open for bound.
    bool WaitClosed(std::chrono::milliseconds bound);
    // Bytes that came beyond the answers read.
    const std::string& Pending() const { return m_buffer; }

private:
    bool Fill(std::chrono::steady_clock::time_point until);
    int m_fd = -1;
    bool m_closed = false;
    std::string m_buffer;
};

// "GET path HTTP/1.1" with a Host header and the extra header lines given ("Name: value\r\n"...).
std::string GetRequest(const std::string& path, const std::string& extraHeaders = {});

// One request on a connection of its own.
std::optional<HttpReply> HttpGet(const std::string& host, int port, const std::string& path,
                                 const std::string& extraHeaders = {},
                                 std::chrono::milliseconds bound = std::chrono::seconds(30));

// A UDP port bound on loopback that reads nothing and answers nothing: a silent server.
class CSilentUdpPort {
public:
    CSilentUdpPort(const std::string& host, int port);
    ~CSilentUdpPort();
    CSilentUdpPort(const CSilentUdpPort&) = delete;
    CSilentUdpPort& operator=(const CSilentUdpPort&) = delete;
    bool Open() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
