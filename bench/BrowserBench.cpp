// The server browser's refresh, in its real window (offscreen), interleaved in one run with:
//   20 silent servers: the refresh's wall time against one timeout, beside the barest loop that
//     does the same sends (bench_bare_sweep) and pitlark-cli (goal: within 1.05x of the timeout)
//   4,096 answering servers: the longest gap between two ticks of a 5 ms timer on the window's
//     thread while the refresh runs (goal: 16 ms), and the refresh's wall time beside
//     pitlark-cli's for the same servers with the same options.
// Stand-in servers on 127.33.0.0/16 in this process; loopback only.
// Usage: bench_browser [--repetitions N] [--timeout SECONDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "bench/Repetitions.h"
#include "browser/widgets/BrowserWindowWidget.h"
#include "platform/socket/Winsock.h"
#include "tools/RangeServer.h"

namespace {
struct BenchHost : BrowserHost {
    bool PollingRun() const override { return false; }
    std::chrono::milliseconds QueryTimeout() const override { return timeout; }
    void UseAddress(const std::string&) override {}
    void ListChanged() override {}
    void ServerCameUp(const BrowserRow&) override {}
    std::chrono::milliseconds timeout{1000};
};

class RangeThread {
public:
    explicit RangeThread(const SimOptions& options) : m_server(options) {
        std::string error;
        if (!m_server.Open(error))
            std::fprintf(stderr, "stand-in servers on %s: %s\n", options.range.c_str(), error.c_str());
        m_thread = std::thread([this] { m_server.Serve([this] { return m_stop.load(); }); });
    }
    ~RangeThread() {
        m_stop = true;
        m_thread.join();
    }

private:
    CRangeServer m_server;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::vector<std::string> Addresses(int third, int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i)
        list.push_back("127.33." + std::to_string(third + i / 256) + "." + std::to_string(i % 256));
    return list;
}

std::vector<BrowserRow> Rows(const std::vector<std::string>& addresses) {
    std::vector<BrowserRow> rows;
    for (const std::string& a : addresses) {
        BrowserRow row;
        row.address = a;
        row.hasEndpoint = true;
        row.endpoint = Ipv4Endpoint(ws::inet_addr(a.c_str()));
        rows.push_back(std::move(row));
    }
    return rows;
}

struct WindowRun {
    double seconds = 0;
    double longestGapMs = 0;
    int answered = 0;
};

// One refresh in the shown window; the window thread's event loop runs a 5 ms timer meanwhile.
WindowRun RefreshInWindow(BrowserWindowWidget& window, const std::vector<BrowserRow>& rows) {
    window.Browser().SetRows(rows);
    WindowRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer ticker;
    qint64 last = 0, longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (!window.Browser().Table().Refreshing())
            loop.quit();
    });
    clock.start();
    window.Browser().Refresh();
    ticker.start(5);
    loop.exec();
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.longestGapMs = static_cast<double>(longest) / 1e6;
    run.answered = window.Browser().Table().Counts().answered;
    return run;
}

// A program with the addresses on its standard input; its wall time.
double RunProcess(const QString& program, const QStringList& args,
                  const std::vector<std::string>& addresses) {
    QByteArray input;
    for (const std::string& a : addresses)
        input += QByteArray::fromStdString(a + "\n");
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

void Spread(const char* name, const std::vector<double>& v, double per, const char* unit) {
    std::printf("  %-34s median %8.3f %s  (%.3f..%.3f)\n", name, Median(v) / per, unit,
                *std::min_element(v.begin(), v.end()) / per, *std::max_element(v.begin(), v.end()) / per);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const RepetitionOptions options = ReadRepetitionOptions(argc, argv, 3);
    const int repetitions = options.repetitions;
    const double timeout = options.timeout;
    QApplication application(argc, argv);
    ws::WSADATA data;
    ws::WSAStartup(MAKEWORD_WS(1, 1), &data);

    SimOptions silentOptions;
    silentOptions.range = "127.33.0.0/27";
    silentOptions.silent = true;
    SimOptions upOptions;
    upOptions.range = "127.33.16.0/20";
    RangeThread silentServers(silentOptions), upServers(upOptions);

    const std::vector<std::string> silent20 = Addresses(0, 20), up4096 = Addresses(16, 4096);
    const std::vector<BrowserRow> silentRows = Rows(silent20), upRows = Rows(up4096);
    BenchHost host;
    host.timeout = std::chrono::milliseconds(static_cast<int>(timeout * 1000));
    BrowserWindowWidget window(host, "/nonexistent/address.ini", nullptr, QString()); // keeps no look
    window.show();
    QApplication::processEvents();

    const QString seconds = QString::number(timeout);
    const QString ms = QString::number(static_cast<int>(timeout * 1000));
    // The browser's own options: one retry, the echo where the system allows it.
    const QStringList cliArgs = {"query", "--quiet", "--timeout", seconds, "--retries", "1", "--ping", "-"};
    std::vector<double> silentWindow, silentBare, silentCli, upWindow, upCli, gaps;
    int answered = 0;
    for (int r = 0; r < repetitions; ++r) {
        silentWindow.push_back(RefreshInWindow(window, silentRows).seconds);
        silentBare.push_back(RunProcess(BARE_SWEEP, {ms, "256"}, silent20));
        silentCli.push_back(RunProcess(PITLARK_CLI, cliArgs, silent20));
        const WindowRun up = RefreshInWindow(window, upRows);
        upWindow.push_back(up.seconds);
        gaps.push_back(up.longestGapMs);
        answered = up.answered;
        upCli.push_back(RunProcess(PITLARK_CLI, cliArgs, up4096));
    }

    std::vector<double> silentRatio, bareRatio, cliRatio, upRatio;
    for (int r = 0; r < repetitions; ++r) {
        silentRatio.push_back(silentWindow[r] / timeout);
        bareRatio.push_back(silentBare[r] / timeout);
        cliRatio.push_back(silentCli[r] / timeout);
        upRatio.push_back(upWindow[r] / upCli[r]);
    }
    PrintRepeatedRatio("browser-20-silent", silentWindow, silentBare);
    std::printf("%d repetitions, timeout %.2f s, medians (min..max)\n", repetitions, timeout);
    std::printf("20 silent servers, as multiples of one timeout (goal: the browser within 1.05x)\n");
    Spread("browser refresh", silentRatio, 1, "x");
    Spread("bare loop", bareRatio, 1, "x");
    Spread("pitlark-cli query", cliRatio, 1, "x");
    std::printf("4096 answering servers (%d answered in the window's last refresh)\n", answered);
    Spread("longest gap of the 5 ms timer", gaps, 1, "ms (goal: within 16 ms)");
    Spread("browser refresh", upWindow, 1e-3, "ms");
    Spread("pitlark-cli query", upCli, 1e-3, "ms");
    Spread("browser / pitlark-cli", upRatio, 1, "x");
    return 0;
}
