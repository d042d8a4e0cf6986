// The measuring instrument of bench_start and bench_idle, loaded into both sides alike (the
// program and the bare dialog) with LD_PRELOAD, so that neither carries code of its own for it.
// It starts with the application object and, as BENCH_PROBE_MODE says:
//   first-paint  once the first window has painted, writes "painted <monotonic ns> <RSS kB>"
//   idle         after the first paint, triggers the menu action whose text starts with
//                BENCH_PROBE_ACTION (when set), lets the windows settle, then writes
//                "idle <CPU us> <wake-ups> <ms measured> <windows on screen>" (wake-ups: the times a
//                thread slept and woke) for BENCH_PROBE_IDLE_MS of idling
// to the descriptor BENCH_PROBE_FD, and ends the process at once.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kSettleMs = 2000;

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

void Report(const std::string& line) {
    const int fd = EnvInt("BENCH_PROBE_FD", -1);
    if (fd >= 0) {
        const std::string text = line + "\n";
        if (::write(fd, text.data(), text.size()) < 0)
            std::perror("bench probe");
    }
    std::_Exit(0);
}

long ResidentKb() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long long CpuMicros(const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
}

void TriggerAction(const QString& prefix) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QAction* action : window->findChildren<QAction*>()) {
            QString text = action->text();
            text.remove('&');
            if (!prefix.isEmpty() && text.startsWith(prefix)) {
                action->trigger();
                return;
            }
        }
    }
}

void MeasureIdle() {
    const int ms = EnvInt("BENCH_PROBE_IDLE_MS", 20000);
    static rusage start;
    getrusage(RUSAGE_SELF, &start);
    QTimer::singleShot(ms, [ms] {
        rusage end;
        getrusage(RUSAGE_SELF, &end);
        int windows = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows += window->isVisible();
        char line[128];
        std::snprintf(line, sizeof line, "idle %lld %ld %d %d", CpuMicros(end) - CpuMicros(start),
                      end.ru_nvcsw - start.ru_nvcsw, ms, windows);
        Report(line);
    });
}

void AfterFirstPaint() {
    const char* mode = std::getenv("BENCH_PROBE_MODE");
    if (mode && std::strcmp(mode, "idle") == 0) {
        QTimer::singleShot(kSettleMs / 4,
                           [] { TriggerAction(QString::fromLocal8Bit(std::getenv("BENCH_PROBE_ACTION"))); });
        QTimer::singleShot(kSettleMs, MeasureIdle);
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[128];
    std::snprintf(line, sizeof line, "painted %lld %ld", now.tv_sec * 1000000000LL + now.tv_nsec,
                  ResidentKb());
    Report(line);
}

// Sees the first paint of a window; what follows it runs once that paint is on screen.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint && target->isWidgetType() &&
            static_cast<QWidget*>(target)->isWindow()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, AfterFirstPaint);
        }
        return false;
    }
};

void Start() {
    if (!std::getenv("BENCH_PROBE_MODE"))
        return;
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
