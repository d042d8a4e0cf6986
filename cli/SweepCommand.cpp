#include "cli/SweepCommand.h"

#include <chrono>
#include <system_error>

#include "serverlist/AddressFileAccess.h"
#include "cli/Record.h"
#include "cli/Text.h"
#include "platform/os/StopSignal.h"
#include "sweep/Sweep.h"

namespace {
using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
constexpr auto kProgressAfter = std::chrono::seconds(1);
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

std::chrono::milliseconds Millis(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
}

// Writes results as they come, in the chosen format; --json keeps a pass's objects for its array.
class CResultWriter {
public:
    CResultWriter(const SweepCommand& c, size_t count, std::ostream& out, std::ostream& err)
        : m_command(c), m_count(count), m_out(out), m_err(err) {
        if (c.quiet)
            return;
        if (c.format == OutputFormat::Table)
            m_out << TableHeader() << "\n" << std::flush;
        if (c.format == OutputFormat::Csv)
            m_out << CsvHeader() << "\n" << std::flush;
    }

    void BeginPass() {
        m_pass.assign(m_count, json());
        m_done = m_up = 0;
        m_started = Clock::now();
    }

    void Add(size_t index, json object) {
        ++m_done;
        if (ObjectIsUp(object))
            ++m_up;
        if (m_command.quiet)
            return;
        ClearProgress();
        switch (m_command.format) {
        case OutputFormat::Json:
            m_pass[index] = std::move(object);
            break;
        case OutputFormat::Jsonl:
            m_out << JsonText(object) << "\n" << std::flush;
            break;
        case OutputFormat::Csv:
            m_out << CsvRow(object) << "\n" << std::flush;
            break;
        case OutputFormat::Table:
            m_out << TableRow(object) << "\n" << std::flush;
            break;
        }
        ShowProgress();
    }

    // --quiet writes nothing: only the count matters.
    void Count(bool up) {
        ++m_done;
        if (up)
            ++m_up;
    }

    // A pass cut short writes what it has.
    void EndPass() {
        ClearProgress();
        if (m_command.quiet || m_command.format != OutputFormat::Json)
            return;
        json array = json::array();
        for (json& o : m_pass)
            if (!o.is_null())
                array.push_back(std::move(o));
        m_out << JsonText(array, 2) << "\n" << std::flush;
    }

    size_t Up() const { return m_up; }

private:
    void ShowProgress() {
        if (!m_command.progress)
            return;
        const Clock::time_point now = Clock::now();
        if (now - m_started < kProgressAfter || now - m_lastProgress < kProgressEvery)
            return;
        m_lastProgress = now;
        m_err << "\r" << m_done << "/" << m_count << " servers done, " << m_up << " up" << std::flush;
        m_progressShown = true;
    }
    void ClearProgress() {
        if (!m_progressShown)
            return;
        m_err << "\r\033[K" << std::flush;
        m_progressShown = false;
    }

    const SweepCommand& m_command;
    size_t m_count;
    std::ostream& m_out;
    std::ostream& m_err;
    std::vector<json> m_pass;
    size_t m_done = 0, m_up = 0;
    Clock::time_point m_started{}, m_lastProgress{};
    bool m_progressShown = false;
};

bool LoadServers(const SweepCommand& c, std::istream& in, std::vector<Server>& servers, std::string& error) {
    if (!c.addresses.empty()) {
        if (c.file)
            return error = "give ADDRESS or --file, not both", false;
        if (!ServersFromArguments(c.addresses, in, servers, error))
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
    if (servers.empty())
        return error = "no servers: " + PathText(*path) + " lists no entry", false;
    return true;
}
} // namespace

int RunSweepCommand(const SweepCommand& c, std::istream& in, std::ostream& out, std::ostream& err) {
    std::vector<Server> servers;
    std::string error;
    if (!LoadServers(c, in, servers, error)) {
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
    options.pingTimeout = std::min(options.pingTimeout, options.timeout);
    options.stopRequested = [] { return StopSignalReceived(); };
    InstallStopSignalHandlers();

    try {
        CSweep sweep(options);
        CResultWriter writer(c, servers.size(), out, err);
        const int passes = c.poll ? c.passes : 1;
        const auto interval =
            Millis(c.poll ? c.intervalSeconds.value_or(c.timeoutSeconds) : c.watchSeconds.value_or(0));
        int completed = 0;
        bool lastUp = false, refused = false;
        std::string refusal;
        for (int pass = 1; c.watchSeconds || pass <= passes; ++pass) {
            writer.BeginPass();
            for (size_t i = 0; i < servers.size(); ++i)
                if (!servers[i].usable)
                    writer.Add(i, ResultObject(servers[i], nullptr));
            const bool finished = sweep.Run(targets, [&](const SweepResult& r) {
                if (r.systemRefused)
                    refused = true, refusal = r.error;
                if (c.quiet)
                    return writer.Count(r.status == SweepStatus::Up);
                writer.Add(serverOf[r.index], ResultObject(servers[serverOf[r.index]], &r));
            });
            writer.EndPass();
            // Output that cannot be written ends the run: the caller says so and exits 3.
            if (!finished || out.bad() || err.bad())
                break;
            ++completed;
            lastUp = writer.Up() > 0;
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
