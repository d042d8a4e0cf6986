// The exposition's text without a socket: label escaping and Latin-1, values left out rather than
// written as 0, the players and time-left rules, and a whole probe's text.
#include <gtest/gtest.h>

#include "exporter/Exposition.h"
#include "exporter/KnownTargets.h"
#include "tests/exporter/ProbeText.h"
#include "tools/GameServerSim.h"

namespace {
SweepResult Answered(const SimOptions& o, double queryMs) {
    SweepResult r;
    r.status = SweepStatus::Up;
    r.queryMs = queryMs;
    r.reply = BuildSimReply(o);
    const DecodedReply decoded = DecodeReply(CString(r.reply));
    r.texts = decoded.texts;
    r.numbers = decoded.numbers;
    r.fields = SplitReplyFields(CString(r.reply));
    return r;
}

TEST(Exposition, LabelValuesAreEscapedAndLatin1BecomesUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Monza", "Monza"},
        {"a\\b", "a\\\\b"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"two\nlines", "two\\nlines"},
        {"tab\tand\rcr", "tab\tand\rcr"}, // the format escapes only these three
        {"Caf\xe9", "Caf\xc3\xa9"},
        {"\xff\x80", "\xc3\xbf\xc2\x80"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelValue(c.in), c.out) << c.in;
}

TEST(Exposition, PlayersAreReadOnlyFromTheirPlainForm) {
    const struct {
        std::string text;
        std::optional<long long> players, most;
    } cases[] = {
        {"3/8", 3, 8},
        {"0/16", 0, 16},
        {"12", 12, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"a/8", std::nullopt, std::nullopt},
        {"3/", std::nullopt, std::nullopt},
        {"3/8 ", std::nullopt, std::nullopt},
        {"-1/8", std::nullopt, std::nullopt},
        {"3/8/9", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const PlayerCounts p = ParsePlayers(c.text);
        EXPECT_EQ(p.players, c.players) << c.text;
        EXPECT_EQ(p.maxPlayers, c.most) << c.text;
    }
}

TEST(Exposition, SampleValuesReadBackExactly) {
    EXPECT_EQ(SampleValue(0), "0");
    EXPECT_EQ(SampleValue(600), "600");
    EXPECT_EQ(SampleValue(0.25), "0.25");
    EXPECT_EQ(SampleValue(0.0012345), "0.0012345");
    EXPECT_EQ(SampleValue(1766638800.123), "1766638800.123");
}

TEST(Exposition, TimeLeftIsTheSecondsBehindTheWindowsMinutes) {
    SimOptions o;
    o.timeLeftSeconds = "754";
    EXPECT_EQ(TimeLeftSeconds(Answered(o, 1)), 754);
    o.raw = std::string("KRL\x01"
                        "1\x01host"); // the field is not in the reply
    EXPECT_EQ(TimeLeftSeconds(Answered(o, 1)), std::nullopt);
    SweepResult silent;
    EXPECT_EQ(TimeLeftSeconds(silent), std::nullopt);
}

TEST(Exposition, OneAnsweringServerGivesEveryFamilyWithoutAddressLabels) {
    SimOptions o;
    o.host = "Bob's \"fast\" \\ server";
    o.track = "N\xfcrburgring";
    o.players = "3/8";
    o.raceType = "5";
    o.session = "y";
    o.timeLeftSeconds = "600";
    SweepResult r = Answered(o, 1.5);
    r.pingMs = 0.25;
    EXPECT_EQ(RenderProbe({{nullptr, &r}}, 0.002),
              "# HELP krl_up Whether the server answered the status query (1) or not (0).\n"
              "# TYPE krl_up gauge\n"
              "krl_up 1\n"
              "# HELP krl_status 1 for the probe's result: up, silent, refused, unreachable or error.\n"
              "# TYPE krl_status gauge\n"
              "krl_status{status=\"up\"} 1\n"
              "# HELP krl_query_duration_seconds Time from the first send of the status query to the reply.\n"
              "# TYPE krl_query_duration_seconds gauge\n"
              "krl_query_duration_seconds 0.0015\n"
              "# HELP krl_ping_seconds Round trip of one ICMP echo to the server.\n"
              "# TYPE krl_ping_seconds gauge\n"
              "krl_ping_seconds 0.00025\n"
              "# HELP krl_players Players on the server, from the reply's players field.\n"
              "# TYPE krl_players gauge\n"
              "krl_players 3\n"
              "# HELP krl_max_players Players the server takes at most, from the reply's players field.\n"
              "# TYPE krl_max_players gauge\n"
              "krl_max_players 8\n"
              "# HELP krl_time_left_seconds Time left in the session.\n"
              "# TYPE krl_time_left_seconds gauge\n"
              "krl_time_left_seconds 600\n"
              "# HELP krl_server_info The server's texts as the window shows them; the value is always 1.\n"
              "# TYPE krl_server_info gauge\n"
              "krl_server_info{host=\"Bob's \\\"fast\\\" \\\\ server\",track=\"N\xc3\xbcrburgring\","
              "race_type=\"Grand Prix\",session=\"Practice\"} 1\n"
              "# HELP krl_probe_duration_seconds Time the whole probe took.\n"
              "# TYPE krl_probe_duration_seconds gauge\n"
              "krl_probe_duration_seconds 0.002\n");
}

TEST(Exposition, WhatAReplyDoesNotGiveIsLeftOutNotZero) {
    SweepResult silent; // no reply: no query time, no players, no info
    SimOptions o;
    o.players = "full";
    const SweepResult odd = Answered(o, 2);
    KnownTarget a{"127.0.0.1", {}, 0, std::string("first")},
        b{"127.0.0.2:7000", {}, std::nullopt, std::nullopt};
    const std::string text = RenderProbe({{&a, &silent}, {&b, &odd}}, 1);
    EXPECT_NE(text.find("krl_up{address=\"127.0.0.1\",entry=\"0\",description=\"first\"} 0\n"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "krl_status{address=\"127.0.0.1\",entry=\"0\",description=\"first\",status=\"silent\"} 1\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("krl_up{address=\"127.0.0.2:7000\"} 1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("krl_query_duration_seconds{address=\"127.0.0.1\""), std::string::npos) << text;
    EXPECT_EQ(text.find("krl_players"), std::string::npos) << text; // "full" is no count
    EXPECT_EQ(text.find("krl_ping_seconds"), std::string::npos) << text;
    EXPECT_EQ(text.find("krl_server_info{address=\"127.0.0.1\""), std::string::npos) << text;
    EXPECT_NE(text.find("krl_server_info{address=\"127.0.0.2:7000\",host="), std::string::npos) << text;
}

TEST(KnownTargets, LinesAreAddressesWithCommentsAndBlanks) {
    std::vector<KnownTarget> targets;
    std::string error;
    ASSERT_TRUE(
        ParseTargetLines("# fleet\n127.0.0.1\n\n  127.0.0.2:7000  \r\n[::1]:6000\n", "f", targets, error))
        << error;
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[1].address, "127.0.0.2:7000");
    EXPECT_EQ(targets[1].endpoint.port, 7000);
    EXPECT_TRUE(targets[2].endpoint.ipv6);

    EXPECT_FALSE(ParseTargetLines("127.0.0.1\ngame.example\n", "fleet.txt", targets, error));
    EXPECT_EQ(error.rfind("fleet.txt, line 2: ", 0), 0u) << error;
    EXPECT_FALSE(ParseTargetLines("127.0.0.1:99999\n", "f", targets, error));
    EXPECT_EQ(targets.size(), 3u) << "a failed read leaves the targets as they were";
}

TEST(KnownTargets, OneSeriesPerServerWhicheverSourceNamesItFirst) {
    std::vector<KnownTarget> list, given;
    std::string error;
    ASSERT_TRUE(ParseTargetLines("127.0.0.1\n127.0.0.2\n", "list", list, error));
    list[0].entry = 4;
    ASSERT_TRUE(
        ParseTargetLines("127.0.0.1:6971\n127.0.0.3\n127.0.0.3\n127.0.0.2:7000\n", "given", given, error));
    AppendNewTargets(list, given);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].entry, 4);
    EXPECT_EQ(list[2].address, "127.0.0.3");
    EXPECT_EQ(list[3].address, "127.0.0.2:7000");
}
} // namespace
