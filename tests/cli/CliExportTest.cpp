// pitlark-cli export from a shell: what it refuses at start (exit 2 with one line naming it), a
// listening address it cannot have (exit 3), and a stop by signal (exit 0). What it serves is
// tested under a real Prometheus (tests/exporter/prometheus-scrape.sh).
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "tests/cli/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {
using namespace std::chrono_literals;

TEST(CliExport, RefusesWrongOptionsAndTargetsAtStart) {
    TempFolder dir("cli-export");
    std::ofstream(dir.File("fleet.txt")) << "# fleet\n127.21.4.1\n\n127.21.4.2:70000\n";
    const struct {
        std::vector<std::string> args;
        std::string named; // a part of the one error line
    } cases[] = {
        {{"--listen", "127.0.0.1:http"}, "--listen"},
        {{"--target", "game.example"}, "\"game.example\" is a name, not an address"},
        {{"--target", "127.21.4.1", "--target", "300.1.1.1"}, "300.1.1.1"},
        {{"--targets-file", dir.File("fleet.txt")}, "fleet.txt, line 4: "},
        {{"--targets-file", dir.File("none.txt")}, "cannot open --targets-file"},
        {{"--file", dir.File("address.ini")}, "address.ini"},
        {{"--concurrency", "0"}, "a whole number from 1 to 1024"},
        {{"--timeout", "90"}, "a number of seconds from 0.05 to 60"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli(args, {}, 10s, dir.Path().string());
        EXPECT_EQ(run.status, 2) << c.args.front() << ": " << run.err;
        ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

TEST(CliExport, ServesUntilStoppedAndSaysWhenItCannotListen) {
    TempFolder dir("cli-export");
    CliRun first;
    std::thread serving([&] {
        first = RunCli({"export", "--listen", "127.21.4.10:9791", "--target", "127.21.4.1"}, {}, 10s,
                       dir.Path().string(), 0, 2s);
    });
    std::this_thread::sleep_for(1s);
    const CliRun second = RunCli({"export", "--listen", "127.21.4.10:9791", "--target", "127.21.4.1"}, {},
                                 10s, dir.Path().string());
    serving.join();
    EXPECT_EQ(second.status, 3) << second.err;
    EXPECT_NE(second.err.find("cannot listen on 127.21.4.10:9791"), std::string::npos) << second.err;
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("serving on 127.21.4.10:9791"), std::string::npos) << first.out;
    EXPECT_EQ(first.err, "");
}
} // namespace
