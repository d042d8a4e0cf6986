// pitlark-cli discover on a LAN of the test's own: a bridge with 10.77.0.0/24 in a namespace, no
// route out, and stand-in servers in linked namespaces (one silent, one on a second port, one
// that answers every second query).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/cli/CliRun.h"
#include "tests/echo/Isolation.h"
#include "tests/support/LanLinks.h"
#include "tests/support/TempFolder.h"

namespace {
using json = nlohmann::json;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// "address status entry description host" of each object of a --json array.
std::string Summary(const std::string& out) {
    const json array = json::parse(out, nullptr, false);
    if (!array.is_array())
        return "not a JSON array: " + out;
    std::string text;
    for (const json& o : array)
        text += o["address"].get<std::string>() + " " + o["status"].get<std::string>() + " " +
                (o["entry"].is_null() ? "-" : std::to_string(o["entry"].get<int>())) + " " +
                (o["description"].is_null() ? "-" : o["description"].get<std::string>()) + " " +
                (o["host"].is_null() ? "-" : o["host"].get<std::string>()) + "\n";
    return text;
}

const std::vector<LanServer> kServers = {
    {"10.77.0.11", {"--silent"}},
    {"10.77.0.12", {"--port", "6972", "--host", "Second Port"}},
    {"10.77.0.13", {"--every", "2", "--host", "A host name longer than the list holds"}},
    {"10.77.0.14", {"--host", "Listed One"}},
};

TEST(CliDiscover, FindsTheAnsweringServersNamesListedOnesAndAddsTheOthers) {
    TempFolder folder("cli-discover");
    const std::string list = folder.File("address.ini");
    EXPECT_ISOLATED(IsolationOptions{}, [&] {
        ChildChecks checks;
        CLanLinks lan(GAME_SERVER_SIM);
        if (std::string failed = StartLan(lan, kServers); !failed.empty())
            return failed;
        std::ofstream(list) << "entry0=            10.77.0.14                                           "
                               "0=Our own\nentry1=            127.0.0.1                                  "
                               "          1=Elsewhere\n";
        const std::string before = ReadFile(list);

        // No resend: the every-second server lets the only query pass.
        CliRun once = RunCli({"discover", "--timeout", "0.4", "--retries", "0", "--json", "--file", list});
        checks.Equal("one query: exit", once.status, 0);
        checks.Equal("one query", Summary(once.out), std::string("10.77.0.14 up 0 0=Our own Listed One\n"));

        // With a resend it answers too; results in address order, unlisted ones null.
        CliRun retried = RunCli({"discover", "--timeout", "0.4", "--retries", "1", "--json", "--file", list});
        checks.Equal("with a resend: exit", retried.status, 0);
        checks.Equal("with a resend", Summary(retried.out),
                     std::string("10.77.0.13 up - - A host name longer than the list holds\n"
                                 "10.77.0.14 up 0 0=Our own Listed One\n"));
        checks.Equal("no line on standard error", retried.err, std::string());
        checks.Equal("nothing written without --add", ReadFile(list), before);

        // The second port, as a table.
        CliRun second = RunCli({"discover", "--timeout", "0.3", "--port", "6972", "--file", list});
        checks.Equal("second port: exit", second.status, 0);
        checks.True("second port: " + second.out, second.out.find("10.77.0.12:6972") != std::string::npos &&
                                                      second.out.find("Second Port") != std::string::npos &&
                                                      second.out.find("10.77.0.14") == std::string::npos);

        // --add: the every-second server on the lowest free entry, its host cut to fit "2=".
        CliRun added =
            RunCli({"discover", "--timeout", "0.4", "--retries", "3", "--jsonl", "--add", "--file", list});
        checks.Equal("add: exit", added.status, 0);
        checks.True("says what it added: " + added.err,
                    added.err.find("added entry 2 at line 3 of " + list + " for 10.77.0.13") !=
                        std::string::npos);
        checks.True("the entry in the file: " + ReadFile(list),
                    ReadFile(list).find("entry2=            10.77.0.13") != std::string::npos &&
                        ReadFile(list).find("2=A host name longer\n") != std::string::npos);
        CliRun again =
            RunCli({"discover", "--timeout", "0.4", "--retries", "3", "--json", "--add", "--file", list});
        checks.Equal(
            "listed now", Summary(again.out),
            std::string("10.77.0.13 up 2 2=A host name longer A host name longer than the list holds\n"
                        "10.77.0.14 up 0 0=Our own Listed One\n"));
        checks.Equal("nothing more to add", again.err, std::string());

        // Off the game's port the entry keeps its port, once however often it answers, and the next
        // query of the list reaches it there.
        CliRun port = RunCli({"discover", "--timeout", "0.4", "--retries", "2", "--port", "6972", "--quiet",
                              "--add", "--file", list});
        checks.Equal("add on a port: exit", port.status, 0);
        checks.Equal("add on a port: one line", port.ErrLines().size(), size_t{1});
        checks.True("says it with the port: " + port.err,
                    port.err.find(" for 10.77.0.12:6972") != std::string::npos);
        checks.True("written with its port: " + ReadFile(list),
                    ReadFile(list).find("=            10.77.0.12:6972 ") != std::string::npos);
        CliRun portAgain =
            RunCli({"discover", "--timeout", "0.4", "--port", "6972", "--json", "--add", "--file", list});
        checks.Equal("listed with its port", portAgain.err, std::string());
        checks.True("named from the list: " + portAgain.out,
                    Summary(portAgain.out).find("10.77.0.12:6972 up 3 3=Second Port") != std::string::npos);
        CliRun queried = RunCli(
            {"query", "--only", "up", "--format", "{address} {status}", "--timeout", "0.4", "--file", list});
        checks.True("queried where it was found: " + queried.out,
                    queried.out.find("10.77.0.12:6972 up\n") != std::string::npos);

        // Another subnet's broadcast address finds none, and says so instead of a bare header.
        CliRun other = RunCli({"discover", "--timeout", "0.3", "--broadcast", "10.78.0.255"});
        checks.Equal("another subnet: exit", other.status, 1);
        checks.Equal("no header", other.out, std::string());
        checks.True("names where and how long: " + other.err,
                    other.err.find("pitlark-cli: no server answered on 10.78.0.255:6971 within 0.3 s\n") !=
                        std::string::npos);
        CliRun otherJson = RunCli({"discover", "--timeout", "0.3", "--broadcast", "10.78.0.255", "--json"});
        checks.Equal("nothing found: exit", otherJson.status, 1);
        checks.Equal("an empty array for a script", otherJson.out, std::string("[]\n"));

        // A route that prohibits the broadcast: refused everywhere is exit 3 in one line; where another
        // address takes the query, the refused one is only named.
        if (std::string failed = RunCommand({"ip", "route", "add", "prohibit", "10.79.0.0/24"});
            !failed.empty())
            return failed;
        CliRun refused = RunCli({"discover", "--timeout", "0.3", "--broadcast", "10.79.0.255"});
        checks.Equal("refused: exit", refused.status, 3);
        checks.True("refused: one line naming it: " + refused.err,
                    refused.ErrLines().size() == 1 && refused.err.find("10.79.0.255") != std::string::npos);
        CliRun partly = RunCli({"discover", "--timeout", "0.3", "--broadcast", "10.79.0.255", "--broadcast",
                                "10.77.0.255", "--jsonl", "--file", list});
        checks.Equal("partly refused: exit", partly.status, 0);
        checks.True("partly refused: found " + partly.out,
                    partly.out.find("10.77.0.14") != std::string::npos);
        checks.True("partly refused: named " + partly.err,
                    partly.ErrLines().size() == 1 && partly.err.find("10.79.0.255") != std::string::npos);

        // No list is no error.
        CliRun noList = RunCli({"discover", "--timeout", "0.3", "--csv", "--file", folder.File("none.ini")});
        checks.Equal("no list: exit", noList.status, 0);
        checks.Equal("no list: no error", noList.err, std::string());
        checks.True("csv header and a row: " + noList.out,
                    noList.out.rfind("address,ip,port,entry,description,status", 0) == 0 &&
                        noList.out.find("\n10.77.0.14,10.77.0.14,6971,,,up,") != std::string::npos);

        // No socket: exit 3 and one line.
        CliRun noSocket = RunCli({"discover", "--timeout", "0.3"}, {}, std::chrono::seconds(10), {}, 5);
        checks.Equal("no socket: exit", noSocket.status, 3);
        checks.Equal("one line", noSocket.ErrLines().size(), size_t{1});
        return checks.Failures();
    });
}

TEST(CliDiscover, UsageAndNoInterfaceWithABroadcastAddress) {
    const struct {
        std::vector<std::string> args;
        const char* said;
    } usage[] = {
        {{"discover", "--broadcast", "lan.example"}, "--broadcast needs a dotted IPv4 address"},
        {{"discover", "--port", "0"}, "--port"},
        {{"discover", "--timeout", "100"}, "--timeout"},
        {{"discover", "--json", "--csv"}, "excludes"},
        {{"discover", "10.0.0.1"}, "10.0.0.1"},
    };
    for (const auto& u : usage) {
        const CliRun r = RunCli(u.args);
        EXPECT_EQ(r.status, 2) << u.args.back();
        ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
        EXPECT_NE(r.err.find(u.said), std::string::npos) << r.err;
    }
    EXPECT_ISOLATED(IsolationOptions{}, [] {
        ChildChecks checks;
        const CliRun r = RunCli({"discover", "--timeout", "0.1"});
        checks.Equal("only loopback: exit", r.status, 3);
        checks.Equal("one line", r.ErrLines().size(), size_t{1});
        checks.True("names why: " + r.err,
                    r.err.find("no network interface that is up has an IPv4 broadcast "
                               "address; give one with --broadcast") != std::string::npos);
        return checks.Failures();
    });
}
} // namespace
