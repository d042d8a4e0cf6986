// pitlark-cli export from a shell: it runs pitlark-exporter with the same arguments, whose output
// and exit status are its own. The exporter's options themselves are tested with the exporter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "tests/cli/CliRun.h"
#include "tests/support/TempFolder.h"

namespace {
using namespace std::chrono_literals;

TEST(CliExport, RunsTheExporterWithTheSameArgumentsAndItsExitStatus) {
    TempFolder dir("cli-export");
    const CliRun refused = RunCli({"export", "--target", "game.example"}, {}, 10s, dir.Path().string());
    EXPECT_EQ(refused.status, 2) << refused.err;
    ASSERT_EQ(refused.ErrLines().size(), 1u) << refused.err;
    EXPECT_EQ(refused.err.rfind("pitlark-exporter: --target \"game.example\" is a name", 0), 0u)
        << refused.err;

    const CliRun help = RunCli({"export", "--help"}, {}, 10s, dir.Path().string());
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--web.config.file"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--web.listen-address"), std::string::npos) << help.out;

    // Stopped by Ctrl-C once it serves: the exporter's exit status 0 and its own line.
    const CliRun served = RunCli({"export", "--listen", "127.21.4.60:9791", "--target", "127.21.4.1"}, {},
                                 10s, dir.Path().string(), 0, 1s);
    EXPECT_EQ(served.status, 0) << served.err;
    EXPECT_NE(served.out.find("pitlark-exporter: serving on 127.21.4.60:9791"), std::string::npos)
        << served.out;
}
TEST(CliExport, SaysWhenTheExporterIsNotBesideIt) {
    TempFolder dir("cli-export");
    const std::filesystem::path copy = dir.Path() / "pitlark-cli";
    std::filesystem::copy_file(PITLARK_CLI, copy);
    const std::string command =
        "'" + copy.string() + "' export --target 127.21.4.1 2>'" + dir.File("err") + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 3);
    std::ifstream in(dir.File("err"));
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(err, "pitlark-cli: export runs pitlark-exporter, which is not beside pitlark-cli (install the "
                   "pitlark-exporter package)\n");
}
} // namespace
