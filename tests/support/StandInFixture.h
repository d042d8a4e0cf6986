#pragma once
// Tests against stand-in game servers on loopback: the socket layer started for the test, and
// servers that stop with it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/socket/Winsock.h"
#include "tools/SimRunner.h"

class StandInFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ws::WSADATA data{};
        ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);
    }
    void TearDown() override {
        m_servers.clear();
        ws::WSACleanup();
    }
    void Serve(const char* address, SimOptions o = {}) {
        o.address = address;
        m_servers.push_back(std::make_unique<CSimRunner>(o));
        ASSERT_TRUE(m_servers.back()->IsOpen()) << m_servers.back()->Error();
    }

    std::vector<std::unique_ptr<CSimRunner>> m_servers;
};
