#pragma once
// A loopback stream peer for the socket base's tests: accepts one connection, sends its bytes and
// closes, or holds the connection open until released. Every wait is bounded.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/WinTypes.h"

class StreamPeer {
public:
    StreamPeer(const char* address, std::string data, bool holdOpen = false);
    ~StreamPeer();
    WORD Port() const { return m_port; } // host byte order
    void WaitUntilSent();
    void Release();

private:
    void Serve();

    int m_listener = -1;
    WORD m_port = 0;
    std::string m_data;
    bool m_holdOpen;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_sent = false, m_released = false;
    std::thread m_thread;
};
