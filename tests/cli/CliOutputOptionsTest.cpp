// pitlark-cli's output options and bad-address results from the outside, against stand-in servers
// on 127.12.20.0/24 to 127.12.24.0/24, one for each test, since tests run in parallel: --only, --sort,
// --format, --no-header, the short options, --json in input order, and the pass lines and keys of --watch and
// poll.
#include <gtest/gtest.h>

#include <cctype>

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/socket/Winsock.h"
#include "tests/cli/CliRun.h"
#include "tools/SimRunner.h"

namespace {
// True when text has shape's characters, each '#' in shape standing for one digit.
bool HasShape(const std::string& text, const std::string& shape) {
    // Equal lengths let the loop index both strings with the same i. "09:15:00" fits "##:##:##",
    // and so would "99:99:99", since only digits are checked and not their range.
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

// "pass N at HH:MM:SS"
bool IsPassLine(const std::string& line) {
    if (line.rfind("pass ", 0) != 0)
        return false;
    // In "pass 12 at 09:15:00" this finds 7, which is also the first place from 5 on without a
    // digit, and the time starts at 11. Requiring more than 5 rejects a line with no number
    // between the words.
    const size_t at = line.find(" at ");
    return at != std::string::npos && at > 5 && line.find_first_not_of("0123456789", 5) == at &&
           HasShape(line.substr(at + 4), "##:##:##");
}
using json = nlohmann::ordered_json;

// A newline at the end of the text adds no empty line, and empty text gives no lines at all, so
// sizes can be compared with the number of rows printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Its 47 characters set the width of the HOST column in the table test, where the title's 4 are
// followed by 43 blanks.
const std::string kLongHost = "A host name of forty-seven characters, no less!";

// The simulated servers live in the test process while the command queries them from its own. A
// test calls ServeThree first, since it sets the prefix from which At, and through it Query,
// builds each address. Sockets are started before the first server and shut down only after the
// last one is gone.
class CliOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ws::WSADATA data{};
        ASSERT_EQ(ws::WSAStartup(MAKEWORD_WS(1, 1), &data), 0);
    }
    // Up, up and silent at .1 to .3 of the test's own /24.
    void ServeThree(int octet) {
        // Has to be set before the calls of At below, which would otherwise return a bare host
        // number.
        m_prefix = "127.12." + std::to_string(octet) + ".";
        SimOptions alpha;
        alpha.host = "Alpha";
        alpha.players = "3/8";
        Serve(At(1), alpha);
        SimOptions bravo;
        bravo.host = kLongHost;
        bravo.players = "10/16";
        Serve(At(2), bravo);
        SimOptions silent;
        silent.silent = true;
        Serve(At(3), silent);
    }
    std::string At(int host) const { return m_prefix + std::to_string(host); }
    void TearDown() override {
        // Destroys the servers while the socket library is still started; the cleanup has to come
        // after them.
        m_servers.clear();
        ws::WSACleanup();
    }
    void Serve(const std::string& address, SimOptions o) {
        o.address = address;
        m_servers.push_back(std::make_unique<CSimRunner>(o));
        // A failed ASSERT leaves only Serve, not the test that called it, so the test goes on with
        // the failure recorded.
        ASSERT_TRUE(m_servers.back()->IsOpen()) << m_servers.back()->Error();
    }
    // Up, up, silent, refused (nothing listens), and three that are no address to query.
    CliRun Query(std::vector<std::string> args) const {
        // The caller's options come right after the subcommand and the fixed ones after them: -j
        // gives query -j -t 0.3 -r 0 and then the seven addresses. The 0.3 s appears again in the
        // expected text of a silent server.
        args.insert(args.begin(), "query");
        for (const std::string& a :
             {std::string("-t"), std::string("0.3"), std::string("-r"), std::string("0"), At(1), At(2), At(3),
              At(4), std::string("300.1.1.1"), At(5) + ":70000", std::string("not an address")})
            args.push_back(a);
        return RunCli(args);
    }
    std::vector<std::unique_ptr<CSimRunner>> m_servers;
    std::string m_prefix;
};

TEST_F(CliOutput, OnlySortFormatAndNoHeader) {
    ServeThree(20);
    // An empty string among the expected lines counts towards their number but is not compared.
    // Sorting by -players shows that numbers are compared as such: by bytes "3/8" would come
    // before "10/16" in descending order. In "{{{address}}}" the doubled braces print one brace
    // each around the value.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        {"only up, sorted by players descending",
         {"--only", "up", "--sort", "-players", "--format", "{address} {players}"},
         {"127.12.20.2 10/16", "127.12.20.1 3/8"}},
        {"sorted by status then address: numbers before words, byte order",
         {"--sort", "status,address", "--format", "{status} {address}"},
         {"bad-address 127.12.20.5:70000", "bad-address 300.1.1.1", "bad-address not an address",
          "refused 127.12.20.4", "silent 127.12.20.3", "up 127.12.20.1", "up 127.12.20.2"}},
        {"empty values last, whichever the direction",
         {"--only", "up,silent", "--sort", "-query_ms,address", "--format", "{address}"},
         {"", "", "127.12.20.3"}}, // the two up ones in either order, checked below
        {"two statuses, literal braces, a value as --csv writes it",
         {"--only", "refused,silent", "--sort", "address", "--format", "{{{address}}} {error}"},
         {"{127.12.20.3} no reply within 0.3 s", "{127.12.20.4} the port refused the query"}},
        {"CSV without its header",
         {"--csv", "--no-header", "--only", "refused"},
         {"127.12.20.4,127.12.20.4,6971,,,refused,the port refused the query,,,,,,,,,,,,,"}},
        {"the table without its header", {"--no-header", "--only", "silent"}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Query(c.args);
        // The status counts the servers queried, not the rows shown: with --only refused it is
        // still 0, because two of the seven answered.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), c.lines.size()) << run.out;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!c.lines[i].empty()) {
                EXPECT_EQ(lines[i], c.lines[i]);
            }
        }
        // The two servers that are up are sorted by a measured time, so their order cannot be
        // foretold; it is enough that they are two different lines. The check is chosen by the
        // start of the case's name, so renaming the case would turn it off.
        if (std::string(c.name).rfind("empty", 0) == 0) {
            EXPECT_NE(lines[0], lines[1]);
        }
        if (std::string(c.name).rfind("the table", 0) == 0) {
            // Only the start is compared, with a dash for each cell that has no value. Without the
            // header the columns are only as wide as this one row needs.
            EXPECT_EQ(lines[0].rfind("-  -  127.12.20.3  silent  -", 0), 0u) << lines[0];
        }
    }
}

TEST_F(CliOutput, BadAddressesAreResultsAndJsonKeepsInputOrder) {
    ServeThree(21);
    const CliRun run = Query({"-j"});
    ASSERT_EQ(run.status, 0) << run.err; // two answered
    EXPECT_EQ(run.err, "");
    // ordered_json keeps the keys in the order of the text, while the plain json type would sort
    // them. The comparison with dump(2) below depends on that.
    const json array = json::parse(run.out);
    ASSERT_EQ(array.size(), 7u);
    const struct {
        const char* address;
        const char* status;
        const char* errorSays;
    } expected[] = {{"127.12.21.1", "up", ""},
                    {"127.12.21.2", "up", ""},
                    {"127.12.21.3", "silent", "no reply"},
                    {"127.12.21.4", "refused", "refused"},
                    {"300.1.1.1", "bad-address", "not a dotted IPv4 address"},
                    {"127.12.21.5:70000", "bad-address", "not a port from 1 to 65535"},
                    {"not an address", "bad-address", "neither an IPv4 address nor a host name"}};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(array[i]["address"], expected[i].address);
        EXPECT_EQ(array[i]["status"], expected[i].status);
        // An empty errorSays marks a server that is up, whose error is not looked at;
        // get<std::string> would throw on a value that is not a string.
        if (*expected[i].errorSays) {
            EXPECT_NE(array[i]["error"].get<std::string>().find(expected[i].errorSays), std::string::npos)
                << array[i]["error"];
        }
    }
    // The array as a whole dump with an indent of 2 would write it.
    EXPECT_EQ(run.out, array.dump(2) + "\n");

    // One address comes from the command line and one, through "-", from standard input. Both are
    // bad, yet they are results: the status is 1 for no answer, not the 2 of a refused input.
    const CliRun onlyBad = RunCli({"query", "--jsonl", "300.1.1.1", "-"}, "no:port:here\n");
    EXPECT_EQ(onlyBad.status, 1) << onlyBad.err; // none answered; the input itself was fine
    ASSERT_EQ(Lines(onlyBad.out).size(), 2u) << onlyBad.out;
    EXPECT_NE(onlyBad.out.find("brackets"), std::string::npos) << onlyBad.out;

    const CliRun sorted = Query({"-j", "--only", "up", "--sort", "-address"});
    const json two = json::parse(sorted.out);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]["address"], "127.12.21.2");
}

// Where each title of the header starts.
std::vector<size_t> TitleStarts(const std::string& header) {
    // A title starts at a character that is not a blank and has a blank or nothing before it.
    // "ENTRY  DESCRIPTION" gives 0 and 7. This works because no title contains a blank, as in
    // RACE_TYPE.
    std::vector<size_t> starts;
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] != ' ' && (i == 0 || header[i - 1] == ' '))
            starts.push_back(i);
    return starts;
}

TEST_F(CliOutput, TheTableFitsItsColumnsInInputOrderAndPipedCellsStandWhole) {
    ServeThree(22);
    const CliRun run = Query({});
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 8u) << run.out;
    EXPECT_EQ(lines[0], "ENTRY  DESCRIPTION  ADDRESS            STATUS       HOST" + std::string(43, ' ') +
                            "  TRACK  PLAYERS  RACE_TYPE   SESSION   TIME_LEFT  QUERY_MS  PING_MS  ERROR");
    const std::vector<size_t> starts = TitleStarts(lines[0]);
    ASSERT_EQ(starts.size(), 13u);
    // Every cell starts under its title, two blanks or more after the one before, and no line
    // ends in a blank.
    for (size_t row = 1; row < lines.size(); ++row) {
        const std::string& line = lines[row];
        EXPECT_NE(line.back(), ' ') << line;
        // Starts at 1, because the first column has nothing before it and starts[column] - 2 would
        // wrap below zero.
        for (size_t column = 1; column < starts.size(); ++column) {
            ASSERT_GT(line.size(), starts[column]) << line;
            EXPECT_NE(line[starts[column]], ' ') << column << ": " << line;
            EXPECT_EQ(line.substr(starts[column] - 2, 2), "  ") << column << ": " << line;
        }
    }
    // In the order given, whatever order they finished in.
    const std::vector<std::string> order = {
        At(1), At(2), At(3), At(4), "300.1.1.1", At(5) + ":70000", "not an address"};
    // Row 0 is the header, so input i stands in line i + 1; starts[2] is the ADDRESS column. The
    // silent server needs its whole timeout, yet its row keeps third place.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(lines[i + 1].substr(starts[2], order[i].size()), order[i]) << lines[i + 1];
    EXPECT_NE(lines[2].find(kLongHost + "  Monza"), std::string::npos) << "whole into a pipe: " << lines[2];
}

TEST_F(CliOutput, ShortOptions) {
    ServeThree(23);
    // With -q the exit status is the whole answer: one of the two servers is up, so it is 0.
    const CliRun quiet =
        RunCli({"query", "-q", "-t", "0.3", "-r", "0", "-c", "1", "127.12.23.1", "127.12.23.3"});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    const CliRun help = RunCli({"query", "--help"});
    // The comma after a short option ties it to its place in the option list, where the long form
    // follows; a bare "-t" could also match inside a longer word.
    for (const char* option :
         {"-t,", "-r,", "-c,", "-j,", "-q,", "-p,", "-f,", "--only", "--sort", "--format", "--no-header"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(CliOutput, WatchAndPollCarryThePassAndTheTime) {
    ServeThree(24);
    // The watch has no end of its own, so RunCli stops it after 900 ms. That leaves time for more
    // than the two passes the checks need, at an interval of 0.2 s.
    const CliRun table = RunCli({"query", "-t", "0.2", "--watch", "0.2", "127.12.24.1"}, {},
                                std::chrono::seconds(10), {}, 0, std::chrono::milliseconds(900));
    const std::vector<std::string> lines = Lines(table.out);
    // Two passes of three lines each and the closing line make 7.
    ASSERT_GE(lines.size(), 7u) << table.out;
    // Each pass: its line, the table's header and its row; at the end how it went.
    for (size_t pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(IsPassLine(lines[3 * pass])) << lines[3 * pass];
        EXPECT_EQ(lines[3 * pass].rfind("pass " + std::to_string(pass + 1) + " at", 0), 0u) << table.out;
        EXPECT_EQ(lines[3 * pass + 1].rfind("ENTRY", 0), 0u) << table.out;
        EXPECT_NE(lines[3 * pass + 2].find(" up "), std::string::npos) << table.out;
    }
    // The number of passes depends on timing, so it is worked out from the output: 13 lines would
    // be 4 passes and the closing line.
    const size_t passes = (lines.size() - 1) / 3;
    EXPECT_EQ(lines.back(), std::to_string(passes) + " passes, 1 servers up in the last") << table.out;

    const CliRun watch = RunCli({"query", "--jsonl", "-t", "0.2", "--watch", "0.2", "127.12.24.1"}, {},
                                std::chrono::seconds(10), {}, 0, std::chrono::milliseconds(900));
    const std::vector<std::string> records = Lines(watch.out);
    ASSERT_GE(records.size(), 2u) << watch.out;
    // With a single server each pass writes one record, so record i belongs to pass i + 1.
    for (size_t i = 0; i < 2; ++i) {
        const json r = json::parse(records[i]);
        EXPECT_EQ(r["pass"], i + 1);
        EXPECT_TRUE(HasShape(r["time"].get<std::string>(), "####-##-##T##:##:##.###Z")) << r["time"];
    }
    EXPECT_EQ(watch.out.find("pass 1 at"), std::string::npos); // the pass line is the table's

    // The server at .3 stays silent, so poll uses up both passes and ends with 1, with one record
    // for each pass.
    const CliRun poll = RunCli(
        {"poll", "--jsonl", "-t", "0.2", "-r", "0", "--passes", "2", "--interval", "0", "127.12.24.3"});
    EXPECT_EQ(poll.status, 1);
    const std::vector<std::string> polled = Lines(poll.out);
    ASSERT_EQ(polled.size(), 2u) << poll.out;
    EXPECT_EQ(json::parse(polled[1])["pass"], 2);
    // No number of passes is given, and the single line shows that poll stops at the first pass in
    // which the server is up.
    const CliRun format = RunCli({"poll", "--format", "{pass} {status}", "-t", "0.2", "127.12.24.1"});
    EXPECT_EQ(format.out, "1 up\n");

    // A server that answers from its third query on: poll's table shows each pass until it does.
    SimOptions late;
    // With -r 0 a pass sends one query, so the third query falls in the third pass. A retry would
    // send more than one in a pass, and the server would be found earlier.
    late.silentFirst = 2;
    Serve(At(9), late);
    const CliRun found = RunCli({"poll", "-t", "0.2", "-r", "0", "--interval", "0", At(9)});
    EXPECT_EQ(found.status, 0) << found.err;
    const std::vector<std::string> polls = Lines(found.out);
    // Three passes of a pass line, a header and a row, then the closing line.
    ASSERT_EQ(polls.size(), 10u) << found.out;
    for (size_t pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(polls[3 * pass].rfind("pass " + std::to_string(pass + 1) + " at ", 0), 0u) << found.out;
        EXPECT_TRUE(IsPassLine(polls[3 * pass])) << polls[3 * pass];
        EXPECT_NE(polls[3 * pass + 2].find(pass < 2 ? "  silent  " : "  up  "), std::string::npos)
            << found.out;
    }
    EXPECT_EQ(polls[9], "3 passes, 1 servers up in the last");
}

// Needs no server and no sockets, hence no fixture. The usage goes to the error output with status
// 2, unlike the help that was asked for, which goes to standard output.
TEST(CliUsage, BareInvocationPrintsTheUsage) {
    const CliRun run = RunCli({});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The line break and two blanks before the name make sure that it stands at the start of its
    // own line in the list of commands, not merely somewhere in the text.
    for (const char* sub : {"query", "poll", "list", "add", "remove"})
        EXPECT_NE(run.err.find("\n  " + std::string(sub) + " "), std::string::npos) << sub << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("usage: pitlark-cli COMMAND", 0), 0u) << run.err;
}

} // namespace
