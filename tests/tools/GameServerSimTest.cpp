// The stand-in game server: the replies it builds, its command line, and the program itself.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/socket/Winsock.h"
#include "protocol/ReplyDecoder.h"
#include "tests/echo/Isolation.h"
#include "tests/support/LanLinks.h"
#include "tools/DefaultRoute.h"
#include "tools/GameServerSim.h"

// POSIX leaves this declaration to the program. It hands the test's own environment to the spawned
// server.
extern char** environ;

namespace {

TEST(GameServerSim, RepliesCarryTheSixFieldsWhereTheProgramReadsThem) {
    SimOptions o;
    o.host = "Club";
    o.track = "Imola";
    o.players = "2/6";
    o.raceType = "3";
    o.session = "n";
    o.timeLeftSeconds = "150";
    std::map<ReplyField, std::string> got;
    DecodeReplyFields(CString(BuildSimReply(o)), [&](ReplyField f, const CString& t) { got[f] = t.str(); });
    // Comparing whole maps also fails on a field that is missing or unexpected. The codes come
    // back as display text: race type 3, session n, and 150 seconds, which is two and a half
    // minutes and shows as 2.
    EXPECT_EQ(got, (std::map<ReplyField, std::string>{{ReplyField::Host, "Club"},
                                                      {ReplyField::Track, "Imola"},
                                                      {ReplyField::Players, "2/6"},
                                                      {ReplyField::RaceType, "Pro - Short"},
                                                      {ReplyField::Session, "Choosing Track"},
                                                      {ReplyField::TimeLeft, "2 Mins"}}));

    o.shape = SimOptions::Shape::Empty;
    EXPECT_EQ(BuildSimReply(o), "");
    o.shape = SimOptions::Shape::ZeroLed;
    EXPECT_EQ(BuildSimReply(o)[0], '\0');
    // The text is repeated and then cut, so the size is exactly the one asked for and no multiple
    // of the text's length.
    o.shape = SimOptions::Shape::Oversized;
    o.oversizedBytes = 3000;
    EXPECT_EQ(BuildSimReply(o).size(), 3000u);
}

TEST(GameServerSim, CommandLine) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(
        ParseSimOptions({"--address", "127.4.0.1", "--port", "7000", "--raw", "a\\x01b\\0c\\\\", "--every",
                         "3", "--delay", "250", "--from", "127.4.0.2", "--oversized", "--silent-first", "2"},
                        o, error))
        << error;
    EXPECT_EQ(o.address, "127.4.0.1");
    EXPECT_EQ(o.port, 7000);
    EXPECT_EQ(*o.raw, std::string("a\x01"
                                  "b\0c\\",
                                  6));
    EXPECT_EQ(o.every, 3);
    EXPECT_EQ(o.silentFirst, 2);
    EXPECT_EQ(o.delayMs, 250);
    EXPECT_EQ(o.from, "127.4.0.2");
    EXPECT_EQ(o.shape, SimOptions::Shape::Oversized);
    EXPECT_EQ(o.oversizedBytes, 1500);

    const std::vector<std::vector<std::string>> refused = {
        {"--address", "192.0.2.7"},
        {"--from", "10.0.0.1"},
        {"--address", "localhost"},
        {"--port", "0"},
        {"--every", "0"},
        {"--silent-first", "-1"},
        {"--raw", "\\x4"},
        {"--bogus"},
        {"--delay"},
        {"--bind-any", "--address", "127.0.0.1"},
        {"--bind-any", "--from", "127.0.0.2"},
        {"--range", "127.4.0.0/24", "--bind-any"},
    };
    for (const auto& args : refused) {
        SimOptions fresh;
        EXPECT_FALSE(ParseSimOptions(args, fresh, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(GameServerSim, RangeOfLoopbackAddressesEachWithItsOwnReply) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimOptions({"--range", "127.1.0.0/20", "--silent"}, o, error)) << error;
    std::uint32_t first = 0, count = 0;
    ASSERT_TRUE(ParseLoopbackRange(o.range, first, count, error));
    EXPECT_EQ(first, 0x7f010000u);
    EXPECT_EQ(count, 4096u);
    ASSERT_TRUE(ParseLoopbackRange("127.1.2.3/30", first, count, error));
    EXPECT_EQ(first, 0x7f010200u); // the range's own first address
    EXPECT_EQ(count, 4u);
    // Without a host of its own, each address names itself in its reply.
    EXPECT_EQ(ReplyForAddress(BuildSimReply(o), "127.1.0.9").find("Pitlark Test Server 127.1.0.9\x01"), 6u);
    EXPECT_EQ(ReplyForAddress("{address}-{address}", "127.0.0.1"), "127.0.0.1-127.0.0.1");

    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--range", "10.0.0.0/24"},
                                               {"--range", "127.0.0.0/8"},
                                               {"--range", "127.1.0.0/33"},
                                               {"--range", "127.1.0.0/x"},
                                               {"--range", "127.1.0.0/24", "--from", "127.0.0.2"}}) {
        SimOptions fresh;
        EXPECT_FALSE(ParseSimOptions(args, fresh, error)) << args[1];
        EXPECT_FALSE(error.empty());
    }
}

// The program as a user starts it: it prints one line per query and stops on SIGTERM.
TEST(GameServerSimProgram, AnswersPrintsAndStopsOnASignal) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {GAME_SERVER_SIM, "--address", "127.4.1.1", "--every", "2"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, GAME_SERVER_SIM, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    std::string printed;
    auto readUntil = [&](const std::string& wanted) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (printed.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buf[512];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            printed.append(buf, static_cast<size_t>(n));
        }
        return printed.find(wanted) != std::string::npos;
    };
    ASSERT_TRUE(readUntil("listening on 127.4.1.1:6971")) << printed;

    ws::WSADATA data{};
    ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);
    ws::SOCKET s = ws::socket(ws::AF_INET, ws::SOCK_DGRAM, 0);
    ws::sockaddr_in to{};
    to.sin_family = ws::AF_INET;
    to.sin_port = ws::htons(6971);
    to.sin_addr.s_addr = ws::inet_addr("127.4.1.1");
    for (int i = 0; i < 2; ++i)
        ws::sendto(s, "anyt", 4, 0, reinterpret_cast<ws::sockaddr*>(&to), sizeof to);
    EXPECT_TRUE(readUntil("query 2 from")) << printed;
    ws::closesocket(s);
    ws::WSACleanup();

    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    readUntil("stopped after");
    ::close(out[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(printed.find("query 1 from 127.0.0.1:"), std::string::npos) << printed;
    EXPECT_NE(printed.find(": 61 6e 79 74 \"anyt\" -> skipped (answers every 2)"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find(": 61 6e 79 74 \"anyt\" -> answered "), std::string::npos) << printed;
    EXPECT_NE(printed.find("stopped after 2 queries"), std::string::npos) << printed;
}

// The kernel's tables as /proc/net shows them: a default route is one that is up, not a rejection.
TEST(DefaultRoute, FoundInTheKernelsTables) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const std::string onLink = "br0\t00004D0A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const std::string viaGateway = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string throughDevice = "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    EXPECT_FALSE(Ipv4TableHasDefaultRoute(header));
    EXPECT_FALSE(Ipv4TableHasDefaultRoute(header + onLink));
    EXPECT_TRUE(Ipv4TableHasDefaultRoute(header + onLink + viaGateway));
    EXPECT_TRUE(Ipv4TableHasDefaultRoute(header + throughDevice));

    const std::string zero(32, '0');
    const std::string local = "0000000000000000000000000000000180 " + zero + " 00 " + zero +
                              " 00000000 00000002 00000000 80200001       lo\n";
    const std::string rejected =
        zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n";
    const std::string viaRouter = zero + " 00 " + zero +
                                  " 00 fd000000000000000000000000000001 00000400 00000002 "
                                  "00000000 00000003     eth0\n";
    EXPECT_FALSE(Ipv6TableHasDefaultRoute(local + rejected));
    EXPECT_TRUE(Ipv6TableHasDefaultRoute(local + rejected + viaRouter));
}

TEST(GameServerSimProgram, BindAnyRefusesANamespaceWithADefaultRoute) {
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        ChildChecks checks;
        for (const std::vector<std::string>& step :
             {std::vector<std::string>{"ip", "link", "add", "d0", "type", "veth", "peer", "name", "d1"},
              {"ip", "addr", "add", "10.1.0.1/24", "dev", "d0"},
              {"ip", "link", "set", "d0", "up"},
              {"ip", "route", "add", "default", "via", "10.1.0.2"}}) {
            const std::string failed = RunCommand(step);
            if (!failed.empty())
                return SkipBecause("cannot make a default route in a namespace: " + failed);
        }
        const std::string refused = RunCommand({GAME_SERVER_SIM, "--bind-any"}, std::chrono::seconds(5));
        checks.True(
            "refused, and why: " + refused,
            refused.find("exit status 1") != std::string::npos &&
                refused.find("--bind-any refused: this network namespace has an IPv4 default route") !=
                    std::string::npos);
        return checks.Failures();
    });
}

} // namespace
