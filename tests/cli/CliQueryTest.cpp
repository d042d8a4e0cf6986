// pitlark-cli query and poll from the outside, against stand-in servers on 127.12.0.0/16.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/socket/Winsock.h"
#include "protocol/ReplyDecoder.h"
#include "tests/cli/CliRun.h"
#include "tests/echo/Isolation.h"
#include "tests/support/StandInFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/SimRunner.h"

namespace {
using json = nlohmann::ordered_json;

const std::vector<std::string> kKeys = {
    "address",  "ip",        "port",        "entry",       "description", "status",  "error",
    "query_ms", "ping_ms",   "ping_error",  "host",        "track",       "players", "race_type",
    "session",  "time_left", "players_now", "players_max", "time_left_s", "fields"};

std::string Joined(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields)
        out += (out.empty() ? "" : "\x01") + f;
    return out;
}

std::string Latin1(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

class CliQuery : public StandInFixture {
protected:
    void ServeSilent(const char* address) {
        SimOptions o;
        o.silent = true;
        Serve(address, o);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TempFolder folder{"pitlark-cli-query"};
    const std::filesystem::path& m_dir = folder.Path();
};

// One address.ini line as the window reads it: key, 13 characters, address, 36, description.
std::string Line(const std::string& key, const std::string& address, const std::string& description) {
    std::string line = key + "=" + std::string(12, ' ') + address;
    line.resize(key.size() + 13 + 17, ' ');
    line += std::string(36, ' ') + description;
    return line + "\r\n";
}

TEST_F(CliQuery, JsonHasEveryKeyAndTheWindowsTextsForEachStatus) {
    SimOptions o;
    // Latin-1 and control bytes in the host: the output must stay valid UTF-8 with them escaped.
    const std::string reply = Joined({"KRL", "1",
                                      "Caf\xe9\x02"
                                      "Club\x85",
                                      "Imola", "0", "2/6", "0", "4", "0", "y", "0", "X3000"});
    o.raw = reply;
    Serve("127.12.0.1", o);
    ServeSilent("127.12.0.2");
    const CliRun run =
        RunCli({"query", "--json", "--timeout", "0.3", "127.12.0.1", "127.12.0.2", "127.12.0.3:7000"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find('\x02'), std::string::npos);
    const json array = json::parse(run.out); // throws on text that is not valid JSON and UTF-8
    ASSERT_EQ(array.size(), 3u);
    for (const json& object : array) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it)
            keys.push_back(it.key());
        EXPECT_EQ(keys, kKeys);
    }
    // In input order, whatever order they finished in.
    const json& up = array[0];
    EXPECT_EQ(up["address"], "127.12.0.1");
    EXPECT_EQ(up["ip"], "127.12.0.1");
    EXPECT_EQ(up["port"], 6971);
    EXPECT_TRUE(up["entry"].is_null() && up["description"].is_null() && up["error"].is_null());
    EXPECT_EQ(up["status"], "up");
    EXPECT_TRUE(up["query_ms"].is_number_float());
    EXPECT_TRUE(up["ping_ms"].is_null() && up["ping_error"].is_null());
    std::map<ReplyField, std::string> window;
    DecodeReplyFields(CString(reply), [&](ReplyField f, const CString& t) { window[f] = Latin1(t.str()); });
    EXPECT_EQ(up["host"], window[ReplyField::Host]);
    EXPECT_EQ(up["host"], "Caf\u00e9\u0002Club\u0085");
    EXPECT_EQ(up["track"], window[ReplyField::Track]);
    EXPECT_EQ(up["players"], window[ReplyField::Players]);
    EXPECT_EQ(up["race_type"], "Pro - Long");
    EXPECT_EQ(up["session"], "Practice");
    EXPECT_EQ(up["time_left"], "50 Mins");
    // The same fields as numbers; none where there is no reply.
    EXPECT_EQ(up["players_now"], 2);
    EXPECT_EQ(up["players_max"], 6);
    EXPECT_EQ(up["time_left_s"], 3000);
    ASSERT_EQ(up["fields"].size(), 12u);
    EXPECT_EQ(up["fields"][11], "X3000");

    EXPECT_EQ(array[1]["status"], "silent");
    EXPECT_TRUE(array[1]["host"].is_null() && array[1]["fields"].is_null() && array[1]["query_ms"].is_null());
    EXPECT_TRUE(array[1]["players_now"].is_null() && array[1]["players_max"].is_null() &&
                array[1]["time_left_s"].is_null());
    EXPECT_FALSE(array[1]["error"].get<std::string>().empty());
    EXPECT_EQ(array[2]["status"], "refused");
    EXPECT_EQ(array[2]["address"], "127.12.0.3:7000");
    EXPECT_EQ(array[2]["port"], 7000);
}

TEST_F(CliQuery, StreamingFormatsAndTheTable) {
    SimOptions o;
    o.host = "Bell\x07Host";
    Serve("127.12.1.1", o);
    const std::vector<std::string> servers = {"--timeout", "0.3", "127.12.1.1", "127.12.1.2"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), servers.begin(), servers.end());
        return RunCli(args);
    };

    const CliRun jsonl = with({"query", "--jsonl"});
    EXPECT_EQ(jsonl.status, 0) << jsonl.err;
    std::istringstream lines(jsonl.out);
    std::vector<json> objects;
    for (std::string line; std::getline(lines, line);)
        objects.push_back(json::parse(line));
    ASSERT_EQ(objects.size(), 2u);
    // The refusal and the answer come in either order, each on its own line.
    if (objects[0]["status"] != "up")
        std::swap(objects[0], objects[1]);
    EXPECT_EQ(objects[0]["host"], "Bell\aHost");
    EXPECT_EQ(objects[1]["status"], "refused");
    EXPECT_TRUE(objects[1]["host"].is_null());

    const CliRun csv = with({"query", "--csv"});
    std::istringstream csvLines(csv.out);
    std::string header, first;
    std::getline(csvLines, header);
    EXPECT_EQ(header,
              "address,ip,port,entry,description,status,error,query_ms,ping_ms,ping_error,host,track,players,"
              "race_type,session,time_left,players_now,players_max,time_left_s,fields");
    std::getline(csvLines, first);
    if (first.find(",up,") == std::string::npos)
        std::getline(csvLines, first);
    EXPECT_EQ(first.rfind("127.12.1.1,127.12.1.1,6971,,,up,,", 0), 0u) << first;
    EXPECT_NE(first.find(",Bell\\x07Host,Monza,3/8,Grand Prix,Practice,10 Mins,3,8,600,\"[\"\"KRL\"\""),
              std::string::npos)
        << first;

    const CliRun table = with({"query"});
    EXPECT_EQ(table.out.rfind("ENTRY ", 0), 0u) << table.out;
    EXPECT_NE(table.out.find("Bell\\x07Host"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find('\a'), std::string::npos);
    EXPECT_NE(table.out.find("127.12.1.2  refused"), std::string::npos) << table.out;

    const CliRun quiet = with({"query", "--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}

TEST_F(CliQuery, ExitStatusOneWhenNoneAnswers) {
    ServeSilent("127.12.2.1");
    const CliRun run =
        RunCli({"query", "--jsonl", "--timeout", "0.2", "--retries", "0", "127.12.2.1", "127.12.2.2"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
}

TEST_F(CliQuery, TheAddressFileInEntryOrderWithItsBadAddresses) {
    Serve("127.12.3.1");
    Serve("127.12.3.5");
    const std::string file =
        "[Servers]\r\n" + Line("entry0", "127.12.3.1", "0=First") +
        Line("entry1", "127.12.3.2", "No equals here") + Line("entry4", "127.12.3.5", "4=Fifth") +
        Line("entry2", "127.12.3.3", "2=Refuses") + Line("entry3", "127.12.3.4:7", "3=Port");
    const std::string path = Write("address.ini", file);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", "--json", "--timeout", "0.3", "--file", path},
          std::vector<std::string>{"query", "--json", "--timeout", "0.3"}}) {
        const CliRun run = RunCli(args, {}, std::chrono::seconds(20), m_dir.string());
        ASSERT_EQ(run.status, 0) << run.err;
        const json array = json::parse(run.out);
        ASSERT_EQ(array.size(), 5u);
        std::vector<int> entries;
        for (const json& o : array)
            entries.push_back(o["entry"].get<int>());
        EXPECT_EQ(entries, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(array[0]["status"], "up");
        EXPECT_EQ(array[0]["description"], "0=First");
        EXPECT_EQ(array[1]["status"], "bad-address");
        EXPECT_EQ(array[1]["address"], "");
        EXPECT_TRUE(array[1]["ip"].is_null() && array[1]["port"].is_null());
        EXPECT_EQ(array[2]["status"], "refused");
        EXPECT_EQ(array[3]["status"], "refused") << "an entry's port is the one queried";
        EXPECT_EQ(array[3]["address"], "127.12.3.4:7");
        EXPECT_EQ(array[3]["port"], 7);
        EXPECT_EQ(array[4]["status"], "up");
        EXPECT_EQ(array[4]["address"], "127.12.3.5");
    }
}

TEST_F(CliQuery, PollEndsAtThePassInWhichAServerAnswers) {
    SimOptions third;
    third.every = 3;
    Serve("127.12.4.1", third);
    const CliRun found =
        RunCli({"poll", "--jsonl", "--timeout", "0.2", "--retries", "0", "--interval", "0", "127.12.4.1"});
    EXPECT_EQ(found.status, 0) << found.err;
    std::istringstream lines(found.out);
    std::vector<std::string> statuses;
    for (std::string line; std::getline(lines, line);)
        statuses.push_back(json::parse(line)["status"]);
    EXPECT_EQ(statuses, (std::vector<std::string>{"silent", "silent", "up"}));

    ServeSilent("127.12.4.2");
    const CliRun none =
        RunCli({"poll", "--quiet", "--passes", "2", "--timeout", "0.1", "--interval", "0", "127.12.4.2"});
    EXPECT_EQ(none.status, 1) << none.err;
    ASSERT_TRUE(m_servers.back()->WaitForQueries(4, std::chrono::seconds(2))); // two passes of two sends
}

TEST_F(CliQuery, WatchRepeatsUntilInterruptedAndCtrlCEndsALongWait) {
    Serve("127.12.7.1");
    const CliRun watch = RunCli({"query", "--watch", "0.1", "--jsonl", "--timeout", "0.2", "127.12.7.1"}, {},
                                std::chrono::seconds(10), {}, 0, std::chrono::milliseconds(700));
    EXPECT_EQ(watch.status, 0) << watch.err;
    EXPECT_GE(std::count(watch.out.begin(), watch.out.end(), '\n'), 3) << watch.out;
    EXPECT_EQ(watch.out.find("silent"), std::string::npos);

    ServeSilent("127.12.7.2");
    const auto start = std::chrono::steady_clock::now();
    const CliRun waiting = RunCli({"query", "--timeout", "30", "127.12.7.2"}, {}, std::chrono::seconds(10),
                                  {}, 0, std::chrono::milliseconds(200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(waiting.status, 130);
    EXPECT_EQ(waiting.ErrLines(), (std::vector<std::string>{"pitlark-cli: interrupted"}));
}

TEST_F(CliQuery, BadInputIsExitTwoWithOneLineAndNoResults) {
    const std::string empty = Write("empty.ini", "");
    const std::string folder = m_dir.string();
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string says;
    } cases[] = {
        {{"query", "--bogus", "127.12.5.1"}, "", "--bogus"},
        {{"query", "--timeout", "0.01", "127.12.5.1"}, "", "--timeout"},
        {{"query", "--timeout", "61", "127.12.5.1"}, "", "0.05 to 60"},
        {{"query", "--retries", "-1", "127.12.5.1"}, "", "retries"},
        {{"query", "--concurrency", "0", "127.12.5.1"}, "", "concurrency"},
        {{"poll", "--passes", "1001", "127.12.5.1"}, "", "passes"},
        {{"query", "--json", "--csv", "127.12.5.1"}, "", "excludes"},
        {{"query", "-"}, "\n\n", "no servers"},
        {{"query", "--file", empty}, "", "lists no entry"},
        {{"query", "--file", folder + "/missing.ini"}, "", "missing.ini"},
        {{"query", "--file", folder}, "", folder},
        {{"query", "--file", empty, "127.12.5.1"}, "", "not both"},
        {{"list", "--file", folder + "/missing.ini"}, "", "missing.ini"},
        {{"frobnicate"}, "", "frobnicate"},
        {{"-x"}, "", "unknown option -x"},
        {{"query", "-x", "127.12.5.1"}, "", "unknown option -x"},
        {{"query", "--only", "up,bogus", "127.12.5.1"}, "", "\"bogus\""},
        {{"query", "--sort", "-players,nope", "127.12.5.1"}, "", "\"nope\""},
        {{"query", "--format", "{address} {nope}", "127.12.5.1"}, "", "\"nope\""},
        {{"query", "--format", "{address", "127.12.5.1"}, "", "not closed"},
        {{"query", "--format", "a}b", "127.12.5.1"}, "", "}}"},
        {{"query", "--format", "{pass}", "127.12.5.1"}, "", "\"pass\""}, // only poll and --watch have passes
        {{"query", "--format", "{address}", "--csv", "127.12.5.1"}, "", "excludes"},
        {{"list", "--only", "gone"}, "", "\"gone\""},
        {{"list", "--sort", "players"}, "", "\"players\""},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("pitlark-cli: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(CliSystem, ExitThreeWhenTheSystemGivesNoSockets) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own, so a limit of five tells nothing";
#endif
    // Standard input, output and error take three descriptors; the event loop two more: with four
    // there is no event loop, with five no socket.
    for (int limit : {4, 5}) {
        SCOPED_TRACE(limit);
        const CliRun run =
            RunCli({"query", "--timeout", "0.2", "127.12.6.1"}, {}, std::chrono::seconds(10), {}, limit);
        EXPECT_EQ(run.status, 3) << run.err;
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
    }
}

TEST(CliAddresses, Ipv6InBracketsWithAPort) {
    const CliRun run = RunCli({"query", "--jsonl", "--timeout", "0.3", "[::1]:7001"});
    ASSERT_EQ(run.status, 1) << run.err; // nothing listens there
    const json o = json::parse(run.out);
    if (o["status"] == "error")
        GTEST_SKIP() << "no IPv6 loopback here: " << o["error"];
    EXPECT_EQ(o["address"], "[::1]:7001");
    EXPECT_EQ(o["ip"], "::1");
    EXPECT_EQ(o["port"], 7001);
    EXPECT_EQ(o["status"], "refused");
}

TEST(CliHelp, HelpAndVersionOnStandardOutput) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("query"), std::string::npos);
    const CliRun queryHelp = RunCli({"query", "--help"});
    EXPECT_NE(queryHelp.out.find("--concurrency"), std::string::npos);
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("pitlark-cli ", 0), 0u);
    // Asked first, the version is the answer whatever follows; after a command, it is unknown there.
    const CliRun versionFirst = RunCli({"--version", "query", "--bogus"});
    EXPECT_EQ(versionFirst.status, 0);
    EXPECT_EQ(versionFirst.out, version.out);
    const CliRun versionAfter = RunCli({"query", "--version"});
    EXPECT_EQ(versionAfter.status, 2);
    EXPECT_EQ(versionAfter.err, "pitlark-cli: unknown option --version\n");
    EXPECT_NE(help.out.find("  --version  "), std::string::npos);
}

// Host names are looked up only inside a network namespace of our own.
TEST(CliIsolated, HostNamesResolveToTheirFirstIpv4Address) {
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        ChildChecks checks;
        ws::WSADATA data{};
        ws::WSAStartup(MAKEWORD_WS(1, 1), &data);
        SimOptions o;
        o.address = "127.0.0.1";
        o.port = 7123;
        CSimRunner server(o);
        const CliRun found = RunCli({"query", "--jsonl", "--timeout", "2", "localhost:7123"});
        checks.Equal("exit", found.status, 0);
        checks.True("localhost is 127.0.0.1: " + found.out,
                    found.out.find("\"ip\":\"127.0.0.1\"") != std::string::npos);
        checks.True("as given: " + found.out,
                    found.out.find("\"address\":\"localhost:7123\"") != std::string::npos);
        // A name that does not resolve is that server's result; the others are still queried.
        const CliRun missing =
            RunCli({"query", "--jsonl", "--timeout", "2", "localhost:7123", "no-such-host.invalid"});
        checks.Equal("exit: one answered", missing.status, 0);
        checks.True("the missing name is a bad address: " + missing.out,
                    missing.out.find("\"address\":\"no-such-host.invalid\",\"ip\":null,\"port\":null,"
                                     "\"entry\":null,\"description\":null,\"status\":\"bad-address\"") !=
                        std::string::npos);
        checks.True("the reason names it: " + missing.out,
                    missing.out.find("\"error\":\"cannot resolve no-such-host.invalid") != std::string::npos);
        checks.True("the other answered: " + missing.out,
                    missing.out.find("\"status\":\"up\"") != std::string::npos);
        checks.Equal("nothing on standard error", missing.err, std::string());
        ws::WSACleanup();
        return checks.Failures();
    });
}

} // namespace
