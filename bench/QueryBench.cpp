// The status query against the stand-in server on loopback beside the bare round trip to the same
// server: both open a datagram socket, wait up to 2 s for it to take the datagram, send "anyt", wait
// for the reply, read it and close; the program also asks to be told of a refused port (its
// choice, counted against it). The program's query is measured once as the single check sends it
// and once through a polling run's dispatching reply wait. And the decoder beside the bare loop
// that splits the same reply and applies the same six rules. Each pair measured in alternating
// rounds of one run.
#include <algorithm>
#include <cstdio>

#include "app/SlotWait.h"
#include "bench/Bare.h"
#include "bench/BenchAddress.h"
#include "bench/PairedRuns.h"
#include "platform/scripted/ScriptedToolkit.h"
#include "platform/windowing/CWnd.h"
#include "protocol/ReplyDecoder.h"
#include "query/StatusQuery.h"
#include "tools/SimRunner.h"

int main(int argc, char** argv) {
    PairedOptions options;
    if (!ReadPairedOptions(argc, argv, options))
        return 2;
    ws::WSADATA data{};
    if (ws::WSAStartup(MAKEWORD_WS(1, 1), &data) != 0)
        return 1;
    SimOptions sim;
    sim.address = kBenchServerAddress;
    sim.port = kBenchServerPort;
    CSimRunner server(sim);
    if (!server.IsOpen()) {
        std::fprintf(stderr, "stand-in server: %s\n", server.Error().c_str());
        return 1;
    }

    const StatusText statusLine = [](const CString&) {}; // no window: the status text goes nowhere
    const PairedWork query = [&] {
        return SendStatusQuery(kBenchServerAddress, 2, statusLine) == kNoReplyText ? "no reply" : "";
    };
    const PairedWork bareQuery = [] { return BareStatusQuery(kBenchServerAddress, kBenchServerPort); };
    PrintRatio("query", MeasurePaired(query, bareQuery, options));

    // The same query as a polling run sends it: its reply wait looks at the socket and dispatches.
    ScriptedToolkit toolkit;
    const ReplyWait runWait = [](int seconds, const std::function<bool(UINT)>& readable) {
        return WaitForReply(seconds, readable, [] { return false; });
    };
    const PairedWork runQuery = [&] {
        return SendStatusQuery(kBenchServerAddress, 2, statusLine, runWait) == kNoReplyText ? "no reply" : "";
    };
    PrintRatio("query in a run", MeasurePaired(runQuery, bareQuery, options));

    const CString reply(BuildSimReply(SimOptions{}));
    CString fields[6];
    const PairedWork decode = [&] {
        DecodeReplyFields(
            reply, [&](ReplyField field, const CString& text) { fields[static_cast<int>(field)] = text; });
        return fields[5].IsEmpty() ? "no time left decoded" : "";
    };
    const std::string bareReply = reply.str();
    BareFields bareFields;
    const PairedWork bareDecode = [&] {
        BareDecode(bareReply, bareFields);
        return bareFields.timeLeft.empty() ? "no time left decoded" : "";
    };
    decode();
    bareDecode();
    const std::string programTexts[6] = {fields[0].str(), fields[1].str(), fields[2].str(),
                                         fields[3].str(), fields[4].str(), fields[5].str()};
    const std::string bareTexts[6] = {bareFields.host,     bareFields.track,   bareFields.players,
                                      bareFields.raceType, bareFields.session, bareFields.timeLeft};
    PairedFigures figures;
    if (!std::equal(programTexts, programTexts + 6, bareTexts))
        figures.error = "the bare loop decodes the reply differently";
    else
        figures = MeasurePaired(decode, bareDecode, options);
    PrintRatio("decoder", figures);
    ws::WSACleanup();
    return 0;
}
