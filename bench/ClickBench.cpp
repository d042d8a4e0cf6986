// What a user waits for: from the double-click on a list entry to the filled result fields, on the
// real window (offscreen) against a stand-in server on loopback, beside the bare query round trip
// (BareRoundTrip.cpp) and a bare ICMP socket echo measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "app/ServerFinderApp.h"
#include "app/ServerFinderDlg.h"
#include "app/ServerNetwork.h"
#include "bench/BenchAddress.h"
#include "bench/EchoBenchSystem.h"
#include "echo/CIcmpEcho.h"
#include "platform/os/AfxSock.h"
#include "platform/icmp/EchoSocket.h"
#include "platform/qt/QtDialogWindow.h"
#include "platform/qt/QtToolkit.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/ResourceIds.h"
#include "resources/PitlarkResources.h"
#include "tests/support/AppFixture.h"
#include "tools/SimRunner.h"

namespace {

QtWindowHost* g_host = nullptr;

void ClickToFilledFields(benchmark::State& state) {
    auto* list = qobject_cast<QListWidget*>(g_host->ItemWidget(IDC_ADDRESS_LIST));
    auto* pingTime = qobject_cast<QLineEdit*>(g_host->ItemWidget(IDC_PING_TIME));
    const QPoint item = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item);
    for (auto _ : state) {
        // The check runs inside the double-click's handler: when it returns the fields are filled.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item);
        if (pingTime->text().isEmpty()) {
            state.SkipWithError("the fields did not fill");
            break;
        }
    }
}
BENCHMARK(ClickToFilledFields)->UseRealTime();

// The two network steps of the check as the window makes them, for where the click's time goes.
void WindowQuery(benchmark::State& state) {
    CWnd statusLine;
    for (auto _ : state) {
        if (RealServerNetwork().QueryServer(kBenchServerAddress, 5, statusLine) == "NULL") {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(WindowQuery)->UseRealTime();

void WindowEcho(benchmark::State& state) {
    for (auto _ : state) {
        DWORD ms = 0;
        if (!RealServerNetwork().Ping(kBenchServerAddress, ms)) {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(WindowEcho)->UseRealTime();

void BareEcho(benchmark::State& state) {
    char data[CIcmpEcho::kRequestDataSize] = {};
    char echoed[CIcmpEcho::kRequestDataSize];
    IPAddr to;
    const BYTE octets[4] = {127, 5, 0, 2};
    std::memcpy(&to, octets, 4);
    for (auto _ : state) {
        icmp::EchoSocket s;
        DWORD error = 0;
        if (!icmp::OpenEchoSocket(s, error)) {
            state.SkipWithError("no ICMP socket");
            break;
        }
        icmp::EchoAnswer a = icmp::ExchangeEcho(s, to, data, sizeof data, -1, 5000, echoed, sizeof echoed);
        icmp::CloseEchoSocket(s);
        if (a.status != IP_SUCCESS) {
            state.SkipWithError("no reply");
            break;
        }
    }
}
BENCHMARK(BareEcho)->UseRealTime();

class Figures : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                m_ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Of(const std::string& name) const {
        auto it = m_ns.find(name);
        return it == m_ns.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> m_ns;
};

}  // namespace

int main(int argc, char** argv) {
    // The echo looks the address up by name: only loopback may see that.
    if (!EnterOwnNetworkNamespace() && std::getenv("PITLARK_ISOLATED") == nullptr) {
        std::fprintf(stderr, "bench_click: needs a network namespace of its own; run it through "
                             "scripts/run-isolated.sh\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AfxSetResources(&PitlarkResources());
    if (!AfxSocketInit()) return 1;
    SetDefaultServerNetwork(&RealServerNetwork());

    SimOptions options;
    options.address = kBenchServerAddress;
    CSimRunner server(options);
    if (!server.IsOpen()) {
        std::fprintf(stderr, "stand-in server: %s\n", server.Error().c_str());
        return 1;
    }
    TempWorkingDir dir;
    dir.Write("address.ini", "entry0=" + std::string(12, ' ') + (std::string(kBenchServerAddress) + std::string(17, ' ')).substr(0, 17) +
                                 std::string(36, ' ') + "0=Benchmark server  \r\n");

    Figures figures;
    int status = 0;
    {
        QtToolkit toolkit;
        Toolkit::Install(&toolkit);
        CServerFinderApp app;
        CServerFinderDlg dlg;
        app.m_pMainWnd = &dlg;
        QTimer::singleShot(0, [&] {
            g_host = toolkit.TopmostHost();
            if (!g_host || !QTest::qWaitForWindowExposed(g_host->Window(), 5000)) {
                status = 1;
            } else {
                QTest::qWait(100);
                benchmark::RunSpecifiedBenchmarks(&figures);
            }
            if (g_host) g_host->EndDialog(IDOK);
        });
        dlg.DoModal();
        app.m_pMainWnd = nullptr;
        Toolkit::Install(nullptr);
    }
    const double click = figures.Of("ClickToFilledFields/real_time");
    const double query = figures.Of("BareRoundTrip/real_time");
    const double echo = figures.Of("BareEcho/real_time");
    const double windowQuery = figures.Of("WindowQuery/real_time");
    const double windowEcho = figures.Of("WindowEcho/real_time");
    if (click > 0 && query > 0 && echo > 0) {
        std::printf("click to filled fields / (bare query + bare echo): %.2f x (%.0f us against %.0f + %.0f us)\n",
                    click / (query + echo), click / 1000, query / 1000, echo / 1000);
        if (windowQuery > 0 && windowEcho > 0)
            std::printf("of the click: query %.0f us, echo %.0f us, the window's own work %.0f us\n", windowQuery / 1000,
                        windowEcho / 1000, (click - windowQuery - windowEcho) / 1000);
    } else {
        std::printf("click to filled fields: not measured\n");
    }
    return status;
}
