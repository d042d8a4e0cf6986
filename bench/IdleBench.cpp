// The idle window: the CPU time and the wake-ups of the program (pitlark, its main window alone,
// and with the server browser open once its refresh has ended) while nobody uses it, beside the
// bare Qt dialog with the same widgets (bench_bare_dialog, and its plain browser window). Both
// keep a 100 ms timer whose handler dispatches what is pending: the program's is its window's
// timer, the bare one's slot makes one non-blocking pass of Qt's event dispatcher. All four run at
// once, each a process of its own with the same window probe loaded, which measures them over the
// same span. Then, in this process, the window's timer handler alone with nothing pending.
// Usage: bench_idle [--seconds=N]
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/ServerFinderApp.h"
#include "app/ServerFinderDlg.h"
#include "app/ServerNetwork.h"
#include "bench/BenchAddress.h"
#include "bench/PairedRuns.h"
#include "bench/ProbeRuns.h"
#include "bench/Repetitions.h"
#include "platform/os/AfxSock.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/PitlarkResources.h"
#include "tools/SimRunner.h"

#ifndef PITLARK_APP
#error "the build names the program"
#endif
#ifndef BARE_DIALOG
#error "the build names the bare dialog"
#endif

namespace {
constexpr double kTickMs = 100;

struct Idle {
    std::string error;
    double cpuPercent = 0, wakeupsPerSecond = 0, msPerTick = 0;
};

// windows: how many windows must be on screen while it idles.
Idle Measure(const ProbeRun& run, int windows) {
    Idle idle;
    const ProbeAnswer answer = RunWithProbe(run);
    long long cpuUs = 0;
    long wakeups = 0;
    int ms = 0, shown = 0;
    if (!answer.error.empty()) {
        idle.error = answer.error;
    } else if (std::sscanf(answer.line.c_str(), "idle %lld %ld %d %d", &cpuUs, &wakeups, &ms, &shown) != 4 ||
               ms <= 0) {
        idle.error = "the probe said: " + answer.line;
    } else if (shown != windows) {
        idle.error = std::to_string(shown) + " windows on screen instead of " + std::to_string(windows);
    } else {
        idle.cpuPercent = static_cast<double>(cpuUs) / (ms * 10.0);
        idle.wakeupsPerSecond = wakeups * 1000.0 / ms;
        idle.msPerTick = static_cast<double>(cpuUs) / 1000.0 / (ms / kTickMs);
    }
    return idle;
}

void PrintIdle(const char* name, const Idle& program, const Idle& bare) {
    if (!program.error.empty() || !bare.error.empty()) {
        std::printf("ratio %s: not measured (%s)\n", name,
                    (program.error.empty() ? bare.error : program.error).c_str());
        return;
    }
    std::printf("ratio %s: %.2fx (program %.3f %% of a core, %.1f wake-ups a second, %.3f ms CPU a tick; "
                "bare %.3f %%, %.1f wake-ups a second, %.3f ms a tick)\n",
                name, program.cpuPercent / std::max(bare.cpuPercent, 1e-9), program.cpuPercent,
                program.wakeupsPerSecond, program.msPerTick, bare.cpuPercent, bare.wakeupsPerSecond,
                bare.msPerTick);
}

double ThreadCpuUs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The window's timer handler (its dispatch step and the default processing) with nothing pending,
// beside one non-blocking pass of Qt's dispatcher, each run from a 100 ms timer of its own on the
// live main window, in turns: the CPU time of one tick's step, the median over the ticks.
void MeasureDispatchStep(char** argv, const std::string& folder) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::chdir(folder.c_str()) != 0)
        return;
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    AfxSetResources(&PitlarkResources());
    QtToolkit toolkit;
    Toolkit::Install(&toolkit);
    {
        CServerFinderApp app(RealServerNetwork());
        CServerFinderDlg dlg(RealServerNetwork());
        app.m_pMainWnd = &dlg;
        std::vector<double> program, bare;
        QTimer ticks;
        int tick = 0;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const double start = ThreadCpuUs();
            if (++tick % 2)
                dlg.SendMessage(WM_TIMER, 1, 0);
            else
                QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
            (tick % 2 ? program : bare).push_back(ThreadCpuUs() - start);
            if (tick == 40)
                toolkit.TopmostHost()->EndDialog(IDOK);
        });
        QTimer::singleShot(0, [&] {
            QtWindowHost* host = toolkit.TopmostHost();
            if (host && QTest::qWaitForWindowExposed(host->Window(), 5000)) {
                QTest::qWait(200);
                ticks.start(100);
            } else if (host) {
                host->EndDialog(IDOK);
            }
        });
        dlg.DoModal();
        app.m_pMainWnd = nullptr;
        if (!program.empty() && !bare.empty())
            std::printf("the window's timer handler with nothing pending: %s CPU a tick; one pass of Qt's "
                        "dispatcher %s\n",
                        Microseconds(Median(program)).c_str(), Microseconds(Median(bare)).c_str());
    }
    Toolkit::Install(nullptr);
}
} // namespace

int main(int argc, char** argv) {
    int seconds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = std::max(1, std::atoi(argv[i] + 10));
        } else {
            std::fprintf(stderr, "usage: %s [--seconds=N]\n", argv[0]);
            return 2;
        }
    }
    if (!AfxSocketInit())
        return 1;
    SimOptions sim;
    sim.address = kBenchServerAddress;
    CSimRunner server(sim);
    if (!server.IsOpen()) {
        std::fprintf(stderr, "stand-in server: %s\n", server.Error().c_str());
        return 1;
    }
    std::vector<std::string> folders;
    for (int i = 0; i < 4; ++i)
        folders.push_back(MakeWindowBenchFolder(kBenchServerAddress));
    if (std::count(folders.begin(), folders.end(), std::string()) > 0) {
        std::printf("ratio idle: not measured (no temporary folder)\n");
        for (const std::string& f : folders)
            RemoveWindowBenchFolder(f);
        return 1;
    }
    std::vector<std::string> env = {"BENCH_PROBE_MODE=idle",
                                    "BENCH_PROBE_IDLE_MS=" + std::to_string(seconds * 1000)};
    if (!std::getenv("QT_QPA_PLATFORM"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<std::string> browserEnv = env;
    browserEnv.push_back("BENCH_PROBE_ACTION=Server Browser");
    const double timeout = seconds + 30;
    const ProbeRun runs[4] = {
        {{PITLARK_APP}, folders[0], env, timeout},
        {{BARE_DIALOG, BareDescriptionIn(folders[1])}, folders[1], env, timeout},
        {{PITLARK_APP}, folders[2], browserEnv, timeout},
        {{BARE_DIALOG, BareDescriptionIn(folders[3])}, folders[3], browserEnv, timeout},
    };
    Idle idle[4];
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { idle[i] = Measure(runs[i], i < 2 ? 1 : 2); });
    for (std::thread& t : threads)
        t.join();
    PrintIdle("idle", idle[0], idle[1]);
    PrintIdle("idle-browser", idle[2], idle[3]);
    std::fflush(stdout);
    for (int i = 1; i < 4; ++i)
        RemoveWindowBenchFolder(folders[i]);
    MeasureDispatchStep(argv, folders[0]);
    RemoveWindowBenchFolder(folders[0]);
    return 0;
}
