// Starting the desktop's opener on the help page: a fixed argument vector, its exit status, and an
// opener that outlives the wait is still reaped. Each case puts an opener script of its own first
// on PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "platform/os/Process.h"

namespace {
namespace fs = std::filesystem;

class ViewerTest : public ::testing::Test {
protected:
    ViewerTest() {
        std::random_device rd;
        m_dir = fs::temp_directory_path() / ("pitlark-viewer-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(m_dir / "bin");
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        ::setenv("PATH", (m_dir / "bin").c_str(), 1);
        SetViewerHook({});
    }
    ~ViewerTest() override {
        ::setenv("PATH", m_savedPath.c_str(), 1);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // An xdg-open that writes its pid and its arguments, one a line, then runs body.
    void Opener(const std::string& body) const {
        const fs::path script = m_dir / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\necho $$ >'" << (m_dir / "pid").string()
                              << "'\nfor a in \"$@\"; do echo \"$a\"; done >'" << (m_dir / "args").string()
                              << "'\n"
                              << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    std::string Read(const char* name) const {
        std::ifstream in(m_dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path m_dir;
    std::string m_savedPath;
};

TEST_F(ViewerTest, OpenerGetsThePathAsOneArgumentAndItsStatusComesBack) {
    struct Case {
        const char* body;
        int status;
    } const cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 128 + 15}};
    const std::string page = (m_dir / "a page; $(touch x) 'quoted'.html").string();
    for (const Case& c : cases) {
        Opener(c.body);
        EXPECT_EQ(OpenInViewer(page), c.status) << c.body;
        EXPECT_EQ(Read("args"), page + "\n") << c.body;
    }
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(ViewerTest, NoOpenerOnThePathGivesMinusOne) {
    EXPECT_EQ(OpenInViewer("/nonexistent/page.html"), -1);
}

// An opener that runs longer than the wait counts as started, and is collected once it ends
// rather than staying a zombie for the program's life.
TEST_F(ViewerTest, AnOpenerThatOutlivesTheWaitIsReapedWhenItEnds) {
    // It runs until the test lets it end; one that gives up waiting ends with 7, which a wait
    // for its end would return.
    const std::string release = (m_dir / "release").string();
    Opener("i=0; while [ ! -e '" + release +
           "' ] && [ $i -lt 3000 ]; do /bin/sleep 0.01; i=$((i+1)); done\n"
           "[ -e '" +
           release + "' ] || exit 7");
    EXPECT_EQ(OpenInViewer("/tmp/page.html", std::chrono::milliseconds(100)), 0);
    std::ofstream(release).put('\n');
    std::string pid;
    for (int i = 0; i < 1000 && pid.empty(); ++i) {
        pid = Read("pid").substr(0, Read("pid").find('\n'));
        if (pid.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(pid.empty());
    const fs::path proc = fs::path("/proc") / pid;
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gone = !fs::exists(proc);
    }
    EXPECT_TRUE(gone) << "the opener " << pid << " is left as a zombie";
}

// The help page's outcome in words: nothing when it was handed over, else the file and the reason.
TEST_F(ViewerTest, HelpPageFailuresNameTheFileAndTheReason) {
    const std::string page = HelpPagePath().str();
    ASSERT_FALSE(page.empty()) << "the build tree holds the help page";
    struct Case {
        const char* body; // nullptr: no opener at all
        const char* reason;
    } const cases[] = {{"exit 0", nullptr},
                       {"exit 3", "The desktop has no program to show it (xdg-open ended with status 3)."},
                       {"exit 4", "The viewer (xdg-open) ended with status 4."},
                       {nullptr, "No viewer could be started (xdg-open is not installed)."}};
    for (const Case& c : cases) {
        if (c.body)
            Opener(c.body);
        else
            fs::remove(m_dir / "bin" / "xdg-open");
        const std::string said = OpenHelpPage();
        EXPECT_EQ(said, c.reason ? "The help page could not be opened: " + page + "\n" + c.reason : "")
            << (c.body ? c.body : "no opener");
    }
}
} // namespace
