// pitlark-cli on a pseudo-terminal, as a person runs it in a terminal window, against stand-in
// servers on 127.12.40.0/24 to 127.12.43.0/24: tables kept within the terminal's width, the
// progress line while a pass waits, and help, input and numbers as a person reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "protocol/Latin1Text.h"
#include "tests/cli/CliRun.h"
#include "tests/support/StandInFixture.h"

namespace {
using json = nlohmann::ordered_json;

const std::string kLongHost = "The longest host name of this whole test, at sixty characters";
const std::string kLongTrack = "Choosing Track 5 Mins, then Monza";

class CliTerminal : public StandInFixture {
protected:
    // A late long host, a short one and a silent one, at .1 to .3 of 127.12.OCTET.0/24.
    std::vector<std::string> ServeThree(int octet) {
        const std::string prefix = "127.12." + std::to_string(octet) + ".";
        SimOptions late;
        late.host = kLongHost;
        late.track = kLongTrack;
        late.delayMs = 150; // it finishes last, and still comes first
        Serve((prefix + "1").c_str(), late);
        SimOptions quick;
        quick.host = "Quick";
        Serve((prefix + "2").c_str(), quick);
        SimOptions silent;
        // Never answers, so a pass that asks it lasts until its -t limit has run out.
        silent.silent = true;
        Serve((prefix + "3").c_str(), silent);
        return {prefix + "1", prefix + "2", prefix + "3"};
    }
};

TEST_F(CliTerminal, TablesKeepWithinTheTerminalCuttingTheTextColumnsFirst) {
    const std::vector<std::string> servers = ServeThree(40);
    // The half second leaves room for the late server's 150 ms and still ends the wait for the
    // silent one.
    std::vector<std::string> args = {"query", "-t", "0.5", "-r", "0"};
    args.insert(args.end(), servers.begin(), servers.end());
    const struct {
        unsigned short columns;
        std::vector<std::string> extra;
        bool hostWhole, hostCut;
    } cases[] = {
        {80, {}, false, false}, // cut at the edge: the host column starts too late to show much
        {200, {}, false, true}, // ERROR and then HOST lose characters, "..." where cut
        {200, {"--full"}, true, false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that --full from one run can't leak into another.
        std::vector<std::string> run = args;
        run.insert(run.end(), c.extra.begin(), c.extra.end());
        const CliRun shown = RunCliOnTerminal(run, c.columns);
        SCOPED_TRACE(std::to_string(c.columns) + (c.extra.empty() ? "" : " --full"));
        // One silent server among three doesn't fail the run; the progress test below shows status
        // 1 when the silent one is asked alone.
        ASSERT_EQ(shown.status, 0) << shown.out;
        const std::vector<std::string> lines = ShownLines(shown.out);
        // The header and one row per server: a server that gave no reply still has its row.
        ASSERT_EQ(lines.size(), 4u) << shown.out;
        size_t widest = 0;
        for (std::string line : lines) {
            // A terminal ends lines with "\r\n". Left in place, the "\r" would hide a trailing
            // space from the check below.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            widest = std::max(widest, ShownWidth(line));
            EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
            if (c.extra.empty()) {
                EXPECT_LE(ShownWidth(line), c.columns) << line;
            }
        }
        // A line wider than 200 columns proves that --full lifts the limit, and that the
        // 200-column case really had something to cut.
        if (!c.extra.empty()) {
            EXPECT_GT(widest, size_t{c.columns}) << shown.out;
        }
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(lines[0].rfind("ENTRY  DESCRIPTION  ADDRESS", 0), 0u) << lines[0];
        // In the order given, whatever order they finished in.
        for (size_t i = 0; i < servers.size(); ++i)
            EXPECT_NE(lines[i + 1].find(servers[i]), std::string::npos) << lines[i + 1];
        EXPECT_EQ(shown.out.find(kLongHost) != std::string::npos, c.hostWhole) << shown.out;
        // A cut host shows its first 40 characters but not the whole name. At 200 columns that
        // holds; at 80 even those 40 are missing, so both flags are false.
        EXPECT_EQ(shown.out.find(kLongHost.substr(0, 40)) != std::string::npos && !c.hostWhole, c.hostCut)
            << shown.out;
        if (c.hostCut) {
            // The cut columns end in "...", and TRACK, cut last, stays whole.
            EXPECT_NE(lines[1].find("...  " + kLongTrack), std::string::npos) << lines[1];
            // ERROR shrinks no further than its title's five characters, which leaves "no" and
            // three dots of "no reply within 0.5 s".
            EXPECT_NE(lines[3].find("  no..."), std::string::npos) << lines[3];
        }
    }
    // Into a pipe every value is whole.
    const CliRun piped = RunCli(args);
    // The long host is the widest cell of its column, so just the two separating spaces stand
    // between it and the track.
    EXPECT_NE(piped.out.find(kLongHost + "  " + kLongTrack), std::string::npos) << piped.out;
    EXPECT_NE(piped.out.find("no reply within 0.5 s"), std::string::npos) << piped.out;
}

TEST_F(CliTerminal, AProgressLineMovesWhileAPassWaitsAndIsErasedAtItsEnd) {
    const std::vector<std::string> servers = ServeThree(41);
    // The quick server answers at once and the silent one holds the pass open for a second, so the
    // count rests at 1/2 long enough to be redrawn.
    const std::vector<std::string> args = {"query", "-t", "1", "-r", "0", servers[1], servers[2]};
    const CliRun shown = RunCliOnTerminal(args, 120);
    ASSERT_EQ(shown.status, 0) << shown.out;
    // Drawn while the silent server is awaited, redrawn without a result between, then erased.
    const size_t first = shown.out.find("\r1/2 done, 1 up, 1 waiting, ");
    ASSERT_NE(first, std::string::npos) << shown.out;
    // Searching from first + 1 finds a second drawing with the same counts, which only the passing
    // of time can have caused.
    EXPECT_NE(shown.out.find("\r1/2 done, 1 up, 1 waiting, ", first + 1), std::string::npos)
        << "redrawn: " << shown.out;
    // "\033[K" clears to the end of the line, so a shorter redraw leaves no tail of a longer one.
    EXPECT_NE(shown.out.find(" s left\033[K"), std::string::npos) << shown.out;
    const std::vector<std::string> lines = ShownLines(shown.out);
    ASSERT_EQ(lines.size(), 3u) << shown.out;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("waiting"), std::string::npos) << "erased: " << line;
    // The last drawing is compared with the first table text, so no redraw may come in once the
    // table has begun.
    EXPECT_LT(shown.out.rfind("waiting"), shown.out.find("ENTRY")) << "gone before the table";

    // Both runs ask only the silent server, so there is a wait in which a progress line would show
    // if it weren't held back.
    const struct {
        const char* what;
        CliRun run;
    } none[] = {
        {"--quiet on a terminal", RunCliOnTerminal({"query", "-q", "-t", "0.5", "-r", "0", servers[2]}, 120)},
        {"standard error not a terminal", RunCli({"query", "-t", "0.5", "-r", "0", servers[2]})},
    };
    for (const auto& n : none) {
        EXPECT_EQ(n.run.status, 1) << n.what;
        EXPECT_EQ(n.run.out.find("waiting"), std::string::npos) << n.what << ": " << n.run.out;
        EXPECT_EQ(n.run.err.find("waiting"), std::string::npos) << n.what << ": " << n.run.err;
    }
}

TEST(CliHelp, EveryUsageLineNamesTheProgramItsArgumentsAndNoTypeTags) {
    const struct {
        const char* command;
        const char* usage;
    } cases[] = {
        {"query", "Usage: pitlark-cli query [OPTIONS] [ADDRESS...]"},
        {"poll", "Usage: pitlark-cli poll [OPTIONS] [ADDRESS...]"},
        {"discover", "Usage: pitlark-cli discover [OPTIONS]"},
        {"list", "Usage: pitlark-cli list [OPTIONS]"},
        {"add", "Usage: pitlark-cli add [OPTIONS] ADDRESS DESCRIPTION"},
        {"remove", "Usage: pitlark-cli remove [OPTIONS] N"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli({c.command, "--help"});
        EXPECT_EQ(run.status, 0) << c.command;
        // The newlines on both sides make the usage a whole line: extra words after the last
        // argument would fail.
        EXPECT_NE(run.out.find("\n" + std::string(c.usage) + "\n"), std::string::npos) << run.out;
        for (const char* clutter :
             {"FLOAT", " INT", " TEXT", "Excludes", "REQUIRED", ":a number", ":a whole"})
            EXPECT_EQ(run.out.find(clutter), std::string::npos) << c.command << " shows " << clutter << "\n"
                                                                << run.out;
    }
    const CliRun query = RunCli({"query", "--help"});
    EXPECT_NE(query.out.find("-t,--timeout SECONDS"), std::string::npos) << query.out;
    EXPECT_NE(query.out.find("seconds a server has to answer (6)"), std::string::npos) << query.out;
    EXPECT_NE(query.out.find("(not with --jsonl or --csv)"), std::string::npos) << "exclusions in words";
}

TEST_F(CliTerminal, StandardInputSkipsCommentsAndBlankLinesAndNumbersAreNumbers) {
    SimOptions full;
    full.players = "12/16";
    // 1260 / 60 = 21, which time_left shows as "21 Mins" while time_left_s keeps the seconds.
    full.timeLeftSeconds = "1260";
    Serve("127.12.42.1", full);
    SimOptions odd; // players that give no number, and a reply that ends before the time left
    // The literal is split after "\x01" where a digit follows, as a hex escape takes in every hex
    // digit after it: "\x011" would be one character.
    odd.raw = "KRL\x01"
              "1\x01Odd\x01Track\x01"
              "0\x01many";
    Serve("127.12.42.2", odd);
    const std::string input =
        "# the club's servers\n\n  # an indented comment\n127.12.42.1\n\t\n127.12.42.2  \n";
    const CliRun run = RunCli({"query", "--json", "-t", "0.5", "-"}, input);
    ASSERT_EQ(run.status, 0) << run.err;
    const json array = json::parse(run.out);
    // Six input lines give two records: the two comments, the empty line and the line with only a
    // tab give none, and the spaces after the second address do no harm.
    ASSERT_EQ(array.size(), 2u) << run.out;
    // The text fields keep what the server sent, while the number fields are null when no number
    // can be read. A missing time is thus "" in time_left but null in time_left_s.
    const struct {
        const char* key;
        json first, second;
    } cases[] = {
        {"players", "12/16", "many"}, {"players_now", 12, nullptr},   {"players_max", 16, nullptr},
        {"time_left", "21 Mins", ""}, {"time_left_s", 1260, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(array[0][c.key], c.first) << c.key;
        EXPECT_EQ(array[1][c.key], c.second) << c.key;
    }
    // For the second server all three keys are null and print nothing, so only the template's own
    // slash and space remain.
    const CliRun line =
        RunCli({"query", "--format", "{players_now}/{players_max} {time_left_s}", "-t", "0.5", "-"}, input);
    EXPECT_EQ(line.out, "12/16 1260\n/ \n") << "in input order, none as empty";
    const CliRun sorted =
        RunCli({"query", "--sort", "players", "--format", "{address}", "-t", "0.5", "-"}, input);
    EXPECT_EQ(sorted.out, "127.12.42.1\n127.12.42.2\n") << "players_now's order, no number last";
}
} // namespace
