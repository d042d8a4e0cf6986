// The whole round-trip measurement to 127.0.0.1 beside a bare ICMP echo, in alternating rounds of
// one run: both look the dotted address up by name (reverse), open an ICMP socket, send one echo
// request of 59 bytes, wait for its reply and close; the program also binds the socket library
// and the echo service (both held, as the program holds them) and fills its result record. And
// the round trip CIcmpEcho reports beside the one the system's ping tool reports. Runs in a
// network namespace of its own where it may, so that no name lookup leaves the machine.
#include <cstdio>
#include <string>

#include "bench/Bare.h"
#include "bench/EchoBenchSystem.h"
#include "bench/PairedRuns.h"
#include "echo/CIcmpEcho.h"
#include "echo/RuntimeLibraries.h"

namespace {
constexpr int kCannotMeasure = 77; // ctest's skip code: no ICMP socket may be opened here
}

int main(int argc, char** argv) {
    PairedOptions options;
    if (!ReadPairedOptions(argc, argv, options))
        return 2;
    std::printf("%s\n", EnterOwnNetworkNamespace() ? "in a network namespace of its own"
                                                   : "on the host's network (no namespace could be made)");
    if (!BareIcmpEcho("127.0.0.1").empty()) {
        PrintRatio("echo", PairedFigures{"no ICMP socket may be opened here"});
        return kCannotMeasure;
    }
    double reportedMs = 0;
    int reported = 0;
    const PairedWork whole = [&]() -> std::string {
        CIcmpEcho echo;
        CPingResults results;
        if (echo.Ping("127.0.0.1", &results, 255) != 1) {
            CString text;
            echo.GetStatusText(echo.GetErrorCode(), text);
            return "no reply: " + text.str();
        }
        reportedMs += results.m_dwRoundTripTime;
        ++reported;
        return {};
    };
    const PairedWork bare = [] { return BareIcmpEcho("127.0.0.1"); };
    {
        // The program loads both run-time libraries once at start and holds them, so its echo
        // binds and releases a reference count: measure it so.
        const RuntimeLibraries held;
        PrintRatio("echo", MeasurePaired(whole, bare, options));
    }
    // What each echo would cost if nothing held the libraries: a load and an unload per echo.
    PrintAside("echo loading both libraries each time", MeasurePaired(whole, bare, options));

    if (reported > 0)
        std::printf("round trip that CIcmpEcho reports: %.3f ms mean over %d echoes (whole milliseconds)\n",
                    reportedMs / reported, reported);
    const double pingMs = SystemPingAverageMs();
    if (pingMs >= 0)
        std::printf("round trip that the system's ping tool reports: %.3f ms mean over 20 echoes\n", pingMs);
    else
        std::printf("the system's ping tool could not be run\n");
    return 0;
}
