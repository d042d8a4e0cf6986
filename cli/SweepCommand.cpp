#include "cli/SweepCommand.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "cli/ExitCode.h"
#include "cli/PassProgress.h"
#include "cli/Record.h"
#include "cli/Text.h"
#include "platform/os/StopSignal.h"
#include "platform/os/WallClock.h"
#include "serverlist/AddressFileAccess.h"
#include "sweep/Sweep.h"

namespace {
using json = nlohmann::ordered_json;

std::chrono::milliseconds Millis(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
}

bool LoadServers(const SweepCommand& c, std::istream& in, std::vector<Server>& servers, std::string& error) {
    if (!c.addresses.empty()) {
        if (c.file)
            return error = "give ADDRESS or --file, not both", false;
        if (!ServersFromArguments(c.addresses, in, Millis(c.timeoutSeconds), servers, error))
            return false;
        if (servers.empty())
            return error = "no servers: standard input gave no address", false;
        return true;
    }
    const std::optional<std::string> path = ChooseAddressFile(c.file, false);
    if (!path)
        return error = "no servers: no address file opens (looked for " + AddressFilePlaces() + ")", false;
    std::string bytes;
    if (!ReadAddressFile(*path, bytes, error))
        return false;
    servers = ServersFromFile(bytes);
    ResolveListedNames(servers, Millis(c.timeoutSeconds));
    if (servers.empty())
        return error = "no servers: " + PathText(*path) + " lists no entry", false;
    return true;
}
} // namespace

int RunSweepCommand(const SweepCommand& c, std::istream& in, std::ostream& out, std::ostream& err) {
    const bool withPasses = c.poll || c.watchSeconds.has_value();
    const RecordShape shape = ResultShape(withPasses);
    OutputPlan plan;
    std::vector<Server> servers;
    std::string error;
    if (!PlanOutput(c.output, shape, c.terminalWidth, plan, error) || !LoadServers(c, in, servers, error)) {
        err << "pitlark-cli: " << error << "\n";
        return kExitUsage;
    }
    // The engine sees only the servers it can query; the others are reported without it.
    std::vector<Endpoint> targets;
    std::vector<size_t> serverOf;
    for (size_t i = 0; i < servers.size(); ++i) {
        if (!servers[i].usable)
            continue;
        targets.push_back(servers[i].endpoint);
        serverOf.push_back(i);
    }
    SweepOptions options;
    options.timeout = Millis(c.timeoutSeconds);
    options.retries = c.retries;
    options.concurrency = c.concurrency;
    options.ping = c.ping;
    options.stopRequested = [] { return StopSignalReceived(); };
    InstallStopSignalHandlers();

    try {
        CSweep sweep(options);
        CRecordWriter writer(plan, shape, out);
        CPassProgress progress(err, c.progress && !c.quiet);
        if (!c.quiet)
            writer.Header();
        // The longest a pass waits: a timeout for each round of concurrency's queries.
        const size_t rounds = (targets.size() + options.concurrency - 1) / std::max(1, options.concurrency);
        const auto expected = options.timeout * static_cast<long long>(rounds);
        const int passes = c.poll ? c.passes : 1;
        const auto interval =
            Millis(c.poll ? c.intervalSeconds.value_or(c.timeoutSeconds) : c.watchSeconds.value_or(0));
        int completed = 0;
        bool lastUp = false, refused = false;
        size_t upInLast = 0;
        std::string refusal;
        for (int pass = 1; c.watchSeconds || pass <= passes; ++pass) {
            const auto add = [&](size_t index, const SweepResult* r) {
                progress.Count(r && r->status == SweepStatus::Up);
                if (c.quiet)
                    return;
                json record = ResultObject(servers[index], r);
                if (withPasses) {
                    record["pass"] = pass;
                    record["time"] = IsoUtcTime(std::chrono::system_clock::now());
                }
                progress.Aside([&] { writer.Add(index, std::move(record)); });
            };
            if (!c.quiet) {
                if (withPasses)
                    writer.Note("pass " + std::to_string(pass) + " at " +
                                LocalClockTime(std::chrono::system_clock::now()));
                writer.Begin(servers.size());
            }
            progress.Begin(servers.size(), expected);
            for (size_t i = 0; i < servers.size(); ++i)
                if (!servers[i].usable)
                    add(i, nullptr);
            const bool finished = sweep.Run(targets, [&](const SweepResult& r) {
                if (r.systemRefused)
                    refused = true, refusal = r.error;
                add(serverOf[r.index], &r);
            });
            progress.End();
            if (!c.quiet)
                writer.End();
            // Output that cannot be written ends the run: the caller says so and exits 3.
            if (!finished || out.bad() || err.bad())
                break;
            ++completed;
            upInLast = progress.Up();
            lastUp = upInLast > 0;
            if (c.poll && lastUp)
                break;
            if (!c.watchSeconds && pass == passes)
                break;
            if (!sweep.Pause(interval))
                break;
        }
        if (withPasses && !c.quiet && completed > 0)
            writer.Note(std::to_string(completed) + " passes, " + std::to_string(upInLast) +
                        " servers up in the last");
        if (completed == 0 && StopSignalReceived()) {
            err << "pitlark-cli: interrupted\n";
            return kExitInterrupted;
        }
        if (!lastUp && refused) {
            err << "pitlark-cli: the system gives no socket (" << refusal << ")\n";
            return kExitSystem;
        }
        return lastUp ? kExitAnswered : kExitNoAnswer;
    } catch (const std::system_error& e) {
        err << "pitlark-cli: " << e.what() << "\n";
        return kExitSystem;
    }
}
