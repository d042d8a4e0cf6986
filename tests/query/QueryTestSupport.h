#pragma once
// What the query's tests share: the socket layer started, a status line that records its texts,
// and a count of the process's open descriptors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/socket/Winsock.h"
#include "query/StatusQuery.h"

class SocketLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws::WSADATA data{};
        ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);
    }
    void TearDown() override { ws::WSACleanup(); }
};

struct RecordingStatusLine {
    StatusText Show() {
        return [this](const CString& text) { texts.push_back(text.str()); };
    }
    std::vector<std::string> texts;
};

inline size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

inline ws::sockaddr_in Loopback(const char* address, int port) {
    ws::sockaddr_in sa{};
    sa.sin_family = ws::AF_INET;
    sa.sin_port = ws::htons(static_cast<ws::u_short>(port));
    sa.sin_addr.s_addr = ws::inet_addr(address);
    return sa;
}

// The message a caught exception shows.
template <class E> std::string MessageOf(const E& e) {
    char text[256];
    e.GetErrorMessage(text, sizeof text);
    return text;
}
