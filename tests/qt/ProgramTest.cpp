// The program's entry: one clear line without a display; with one, the body runs on the Qt toolkit.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/qt/QtProgram.h"
#include "platform/qt/QtToolkit.h"
#include "platform/windowing/Toolkit.h"

namespace {

bool g_bodyRan = false;
bool g_qtToolkitInBody = false;

int Body() {
    g_bodyRan = true;
    g_qtToolkitInBody = Toolkit::IsInstalled() && dynamic_cast<QtToolkit*>(&Toolkit::Instance()) != nullptr;
    return 7;
}

class EnvironmentGuard {
public:
    EnvironmentGuard() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::make_pair(true, std::string(value))
                                    : std::make_pair(false, std::string()));
        }
    }
    ~EnvironmentGuard() {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i].first)
                setenv(kNames[i], m_saved[i].second.c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    static constexpr const char* kNames[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};

private:
    std::vector<std::pair<bool, std::string>> m_saved;
};

TEST(ProgramTest, NoDisplaySaysSoInOneLine) {
    EnvironmentGuard guard;
    unsetenv("QT_QPA_PLATFORM");
    setenv("DISPLAY", "", 1); // empty counts as unset
    unsetenv("WAYLAND_DISPLAY");
    g_bodyRan = false;
    // The hint names the program as it was started.
    for (const char* started : {"pitlark", "./build/app/pitlark"}) {
        int argc = 1;
        std::string name = started;
        char* argv[] = {name.data(), nullptr};
        testing::internal::CaptureStderr();
        const int result = RunWithQtToolkit(argc, argv, &Body);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(g_bodyRan);
        EXPECT_EQ(err,
                  std::string("pitlark: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); it "
                              "needs an X display or a Wayland compositor. Try: xvfb-run -a ") +
                      started + "\n");
    }
}

// A display that is named but cannot be opened (no server behind it) ends the process with one line,
// not with Qt's report and an abort.
TEST(ProgramDeathTest, DeadDisplaySaysSoInOneLine) {
    EnvironmentGuard guard;
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":65000", 1); // a local display number no server uses
    g_bodyRan = false;
    int argc = 1;
    char name[] = "./pitlark";
    char* argv[] = {name, nullptr};
    EXPECT_EXIT(RunWithQtToolkit(argc, argv, &Body), testing::ExitedWithCode(1),
                "^pitlark: cannot open the display \\(DISPLAY=:65000, WAYLAND_DISPLAY=\\)\\. "
                "Try: xvfb-run -a \\./pitlark\n$");
    EXPECT_FALSE(g_bodyRan);
}

TEST(ProgramTest, BodyRunsOnTheQtToolkit) {
    EnvironmentGuard guard;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_bodyRan = false;
    int argc = 1;
    char name[] = "pitlark";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(RunWithQtToolkit(argc, argv, &Body), 7);
    EXPECT_TRUE(g_bodyRan);
    EXPECT_TRUE(g_qtToolkitInBody);
    EXPECT_FALSE(Toolkit::IsInstalled()) << "the toolkit ends with the application";
}

} // namespace
