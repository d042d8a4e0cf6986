// What a user waits for: from the double-click on a list entry until the window has painted the
// filled result fields, on the real window (offscreen) against a stand-in server on loopback, in
// alternating rounds of one run. The program's side is the double-click's handler (the address
// taken from the entry, the fields cleared, the status query, the reply decoded, the echo with its
// reverse lookup, the fields filled, the progress and status shown at each step) and the painting
// after it; the bare side is the bare query (with its wait for writability), the bare echo (with
// the same reverse lookup) and one full repaint of the same window.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/ServerFinderApp.h"
#include "app/ServerFinderDlg.h"
#include "app/ServerNetwork.h"
#include "bench/Bare.h"
#include "bench/BenchAddress.h"
#include "bench/EchoBenchSystem.h"
#include "bench/PairedRuns.h"
#include "echo/CIcmpEcho.h"
#include "echo/RuntimeLibraries.h"
#include "platform/os/AfxSock.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/PitlarkResources.h"
#include "resources/ResourceIds.h"
#include "tests/support/AppFixture.h"
#include "tools/SimRunner.h"

namespace {

// Counts the paint events the window's widgets receive, and each widget's.
class PaintCounter : public QObject {
public:
    int paints = 0;
    std::map<QObject*, int> each;
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            ++each[target];
        }
        return false;
    }
    void Reset() {
        paints = 0;
        each.clear();
    }
    // The widgets painted more than once, by class and name.
    std::string Repeated() const {
        std::string names;
        for (const auto& [widget, count] : each) {
            if (count < 2)
                continue;
            QString name = widget->objectName();
            if (name.isEmpty() && widget->parent())
                name = widget->parent()->metaObject()->className();
            names += std::string(names.empty() ? "" : ", ") + widget->metaObject()->className() + " in " +
                     name.toStdString() + " x" + std::to_string(count);
        }
        return names.empty() ? "none" : names;
    }
};

void Measure(QtWindowHost& host, const PairedOptions& options) {
    auto* list = qobject_cast<QListWidget*>(host.ItemWidget(IDC_ADDRESS_LIST));
    auto* pingTime = qobject_cast<QLineEdit*>(host.ItemWidget(IDC_PING_TIME));
    QWidget* window = host.Window();
    const QPoint item = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);

    const PairedWork click = [&]() -> std::string {
        // The check runs inside the double-click's handler; what it left to paint is painted as
        // soon as the event loop runs again.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
        QCoreApplication::processEvents();
        return pingTime->text().isEmpty() ? "the fields did not fill" : "";
    };
    const PairedWork bare = [&]() -> std::string {
        std::string error = BareStatusQuery(kBenchServerAddress, kBenchServerPort);
        if (error.empty())
            error = BareIcmpEcho(kBenchServerAddress);
        window->repaint();
        return error;
    };
    PrintAside("click loading both libraries each time", MeasurePaired(click, bare, options));
    // From here on both run-time libraries are held, as the program holds them from its start.
    const RuntimeLibraries held;
    PrintRatio("click", MeasurePaired(click, bare, options));
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    click();
    const int clickPaints = counter.paints;
    const std::string repeated = counter.Repeated();
    counter.Reset();
    bare();
    std::printf(
        "widget paints: %d per click (painted more than once: %s); bare side: %d (one full repaint)\n",
        clickPaints, repeated.c_str(), counter.paints);
    qApp->removeEventFilter(&counter);

    // Where the click's time goes: the handler (with the window's own query and echo) and the
    // painting after it.
    using Clock = std::chrono::steady_clock;
    double handler = 0, after = 0;
    constexpr int kClicks = 20;
    for (int i = 0; i < kClicks; ++i) {
        const auto start = Clock::now();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
        const auto handled = Clock::now();
        QCoreApplication::processEvents();
        handler += std::chrono::duration<double, std::micro>(handled - start).count() / kClicks;
        after += std::chrono::duration<double, std::micro>(Clock::now() - handled).count() / kClicks;
    }
    CWnd statusLine;
    const double query = MedianMicroseconds(
        [&]() -> std::string {
            return RealServerNetwork().QueryServer(kBenchServerAddress, 5, statusLine, {}) == "NULL"
                       ? "no reply"
                       : "";
        },
        options);
    const double echo = MedianMicroseconds(
        []() -> std::string {
            DWORD ms = 0;
            return RealServerNetwork().Ping(kBenchServerAddress, ms) ? "" : "no reply";
        },
        options);
    const double repaint = MedianMicroseconds(
        [&]() -> std::string {
            window->repaint();
            return {};
        },
        options);
    std::printf("of the click: the handler %s (the window's query %s, its echo %s), painting after it %s; "
                "one full repaint %s\n",
                Microseconds(handler).c_str(), Microseconds(query).c_str(), Microseconds(echo).c_str(),
                Microseconds(after).c_str(), Microseconds(repaint).c_str());
}

} // namespace

int main(int argc, char** argv) {
    PairedOptions options;
    if (!ReadPairedOptions(argc, argv, options))
        return 2;
    // The echo looks the address up by name: only loopback may see that.
    if (!EnterOwnNetworkNamespace() && std::getenv("PITLARK_ISOLATED") == nullptr) {
        std::fprintf(stderr, "bench_click: needs a network namespace of its own; run it through "
                             "scripts/run-isolated.sh\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    AfxSetResources(&PitlarkResources());
    if (!AfxSocketInit())
        return 1;

    SimOptions sim;
    sim.address = kBenchServerAddress;
    CSimRunner server(sim);
    if (!server.IsOpen()) {
        std::fprintf(stderr, "stand-in server: %s\n", server.Error().c_str());
        return 1;
    }
    TempWorkingDir dir;
    dir.Write("address.ini", "entry0=" + std::string(12, ' ') +
                                 (std::string(kBenchServerAddress) + std::string(17, ' ')).substr(0, 17) +
                                 std::string(36, ' ') + "0=Benchmark server  \r\n");
    int status = 0;
    {
        QtToolkit toolkit;
        Toolkit::Install(&toolkit);
        CServerFinderApp app(RealServerNetwork());
        CServerFinderDlg dlg(RealServerNetwork());
        app.m_pMainWnd = &dlg;
        QTimer::singleShot(0, [&] {
            QtWindowHost* host = toolkit.TopmostHost();
            if (!host || !QTest::qWaitForWindowExposed(host->Window(), 5000)) {
                status = 1;
            } else {
                QTest::qWait(100);
                Measure(*host, options);
            }
            if (host)
                host->EndDialog(IDOK);
        });
        dlg.DoModal();
        app.m_pMainWnd = nullptr;
        Toolkit::Install(nullptr);
    }
    return status;
}
