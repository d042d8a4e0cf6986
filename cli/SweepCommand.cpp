#include "cli/SweepCommand.h"

#include <chrono>
#include <system_error>

#include "cli/Record.h"
#include "cli/Text.h"
#include "platform/os/StopSignal.h"
#include "platform/os/WallClock.h"
#include "serverlist/AddressFileAccess.h"
#include "sweep/Sweep.h"

namespace {
using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
constexpr auto kProgressAfter = std::chrono::seconds(1);
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

std::chrono::milliseconds Millis(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
}

// The pass's tally, and the progress line on a terminal.
class CPassProgress {
public:
    CPassProgress(bool show, size_t count, std::ostream& err) : m_show(show), m_count(count), m_err(err) {}

    void Begin() {
        m_done = m_up = 0;
        m_started = Clock::now();
    }
    void Count(bool up) {
        ++m_done;
        m_up += up;
    }
    void Show() {
        const Clock::time_point now = Clock::now();
        if (!m_show || now - m_started < kProgressAfter || now - m_lastShown < kProgressEvery)
            return;
        m_lastShown = now;
        m_err << "\r" << m_done << "/" << m_count << " servers done, " << m_up << " up" << std::flush;
        m_shown = true;
    }
    void Clear() {
        if (!m_shown)
            return;
        m_err << "\r\033[K" << std::flush;
        m_shown = false;
    }
    size_t Up() const { return m_up; }

private:
    bool m_show;
    size_t m_count;
    std::ostream& m_err;
    size_t m_done = 0, m_up = 0;
    Clock::time_point m_started{}, m_lastShown{};
    bool m_shown = false;
};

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
    if (!PlanOutput(c.output, shape, c.terminal, plan, error) || !LoadServers(c, in, servers, error)) {
        err << "pitlark-cli: " << error << "\n";
        return 2;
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
        CPassProgress progress(c.progress, servers.size(), err);
        if (!c.quiet)
            writer.Header();
        const int passes = c.poll ? c.passes : 1;
        const auto interval =
            Millis(c.poll ? c.intervalSeconds.value_or(c.timeoutSeconds) : c.watchSeconds.value_or(0));
        int completed = 0;
        bool lastUp = false, refused = false;
        std::string refusal;
        for (int pass = 1; c.watchSeconds || pass <= passes; ++pass) {
            progress.Begin();
            const auto add = [&](size_t index, const SweepResult* r) {
                progress.Count(r && r->status == SweepStatus::Up);
                if (c.quiet)
                    return;
                progress.Clear();
                json record = ResultObject(servers[index], r);
                if (withPasses) {
                    record["pass"] = pass;
                    record["time"] = IsoUtcTime(std::chrono::system_clock::now());
                }
                writer.Add(index, std::move(record));
                progress.Show();
            };
            if (!c.quiet) {
                writer.Begin(servers.size());
                if (c.watchSeconds)
                    writer.Note("pass " + std::to_string(pass) + " at " +
                                LocalClockTime(std::chrono::system_clock::now()));
            }
            for (size_t i = 0; i < servers.size(); ++i)
                if (!servers[i].usable)
                    add(i, nullptr);
            const bool finished = sweep.Run(targets, [&](const SweepResult& r) {
                if (r.systemRefused)
                    refused = true, refusal = r.error;
                add(serverOf[r.index], &r);
            });
            progress.Clear();
            if (!c.quiet)
                writer.End();
            // Output that cannot be written ends the run: the caller says so and exits 3.
            if (!finished || out.bad() || err.bad())
                break;
            ++completed;
            lastUp = progress.Up() > 0;
            if (c.poll && lastUp)
                break;
            if (!c.watchSeconds && pass == passes)
                break;
            if (!sweep.Pause(interval))
                break;
        }
        if (completed == 0 && StopSignalReceived()) {
            err << "pitlark-cli: interrupted\n";
            return 130;
        }
        if (!lastUp && refused) {
            err << "pitlark-cli: the system gives no socket (" << refusal << ")\n";
            return 3;
        }
        return lastUp ? 0 : 1;
    } catch (const std::system_error& e) {
        err << "pitlark-cli: " << e.what() << "\n";
        return 3;
    }
}
