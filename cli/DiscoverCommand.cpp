#include "cli/DiscoverCommand.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

#include "cli/ExitCode.h"
#include "cli/Record.h"
#include "cli/Text.h"
#include "platform/os/StopSignal.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressListEdit.h"
#include "serverlist/ListServers.h"
#include "sweep/Discovery.h"

namespace {
using json = nlohmann::ordered_json;

struct Found {
    Server server;
    SweepResult result;
};

// An entry's address as the list writes it: "IP", or "IP:PORT" off the game's port.
std::string EntryAddress(const Endpoint& endpoint, int port) {
    const std::string ip = IpText(endpoint);
    return port == kGameServerPort ? ip : ip + ":" + std::to_string(port);
}

// The listed servers by the address they are queried at.
std::map<std::string, Server> ListedByAddress(const std::optional<std::string>& path, std::ostream& err) {
    std::map<std::string, Server> listed;
    if (!path)
        return listed;
    std::string bytes, error;
    bool missing = false;
    if (!ReadAddressFile(*path, bytes, error, &missing)) {
        if (!missing)
            err << "pitlark-cli: " << error << "; found servers are shown as not listed\n";
        return listed;
    }
    for (const Server& s : ServersFromFile(bytes))
        if (s.usable)
            listed.emplace(EntryAddress(s.endpoint, s.endpoint.port), s);
    return listed;
}

// "no server answered on 10.1.255.255:6971 within 6 s"
std::string NoAnswerText(const std::vector<Endpoint>& broadcasts, int port, double seconds) {
    std::string where;
    for (const Endpoint& b : broadcasts)
        where += (where.empty() ? "" : ", ") + IpText(b) + ":" + std::to_string(port);
    char within[32];
    std::snprintf(within, sizeof within, "%g", seconds);
    return "no server answered on " + where + " within " + within + " s";
}

// Address order: the sender's address as a number, then its port.
bool Before(const Found& a, const Found& b) {
    // The address bytes are in network order, so their order is the addresses' order.
    return std::tie(a.server.endpoint.bytes, a.server.endpoint.port) <
           std::tie(b.server.endpoint.bytes, b.server.endpoint.port);
}

// The pass's objects, in address order unless --sort says otherwise, as the output options ask.
void WriteObjects(const DiscoverCommand& c, const OutputPlan& plan, const std::vector<json>& objects,
                  std::ostream& out) {
    if (c.quiet)
        return;
    CRecordWriter writer(plan, ResultShape(false), out);
    writer.Header();
    writer.Begin(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        writer.Add(i, objects[i]);
    writer.End();
    out << std::flush;
}

// Adds each found server the list does not hold, once for its address and the port the query
// went to (a host may answer from many source ports); false when an add was refused.
bool AddFound(const DiscoverCommand& c, const std::vector<Found>& found, std::ostream& err) {
    const std::optional<std::string> path = ChooseAddressFile(c.file, true);
    const std::map<std::string, Server> listed = ListedByAddress(path, err);
    std::set<std::string> added;
    bool allAdded = true;
    for (const Found& f : found) {
        const std::string ip = EntryAddress(f.server.endpoint, c.port);
        if (f.result.status != SweepStatus::Up || listed.count(ip) || !added.insert(ip).second)
            continue;
        // HOST, as the reply's bytes, cut to the room of the entry it goes to.
        const std::string host = f.result.texts[0].str();
        const ListEdit edit = AddListEntry(*path, ip, Latin1ToUtf8(host), std::nullopt, true);
        if (edit.done) {
            err << "pitlark-cli: " << DoneText(edit) << " for " << ip << "\n";
        } else {
            err << "pitlark-cli: " << ip << " not added: " << edit.reason << "\n";
            allAdded = false;
        }
    }
    return allAdded;
}
} // namespace

int RunDiscoverCommand(const DiscoverCommand& c, std::ostream& out, std::ostream& err) {
    OutputPlan plan;
    std::string error;
    if (!PlanOutput(c.output, ResultShape(false), c.terminalWidth, plan, error)) {
        err << "pitlark-cli: " << error << "\n";
        return kExitUsage;
    }
    DiscoveryOptions options;
    for (const std::string& text : c.broadcasts) {
        AddressText parsed;
        std::string reason;
        if (!ParseAddressText(text, parsed, reason) || parsed.kind != AddressText::Kind::Ipv4 ||
            text.find(':') != std::string::npos) {
            err << "pitlark-cli: --broadcast needs a dotted IPv4 address, not " << QuotedText(text) << "\n";
            return kExitUsage;
        }
        options.broadcasts.push_back(parsed.endpoint);
    }
    options.port = static_cast<std::uint16_t>(c.port);
    options.sweep.timeout =
        std::chrono::milliseconds(static_cast<long long>(c.timeoutSeconds * 1000.0 + 0.5));
    options.sweep.retries = c.retries;
    options.sweep.ping = c.ping;
    options.sweep.stopRequested = [] { return StopSignalReceived(); };
    InstallStopSignalHandlers();

    std::vector<Found> found;
    DiscoveryOutcome outcome;
    try {
        CDiscovery discovery(options);
        outcome = discovery.Run([&](const DiscoveredServer& s) {
            Server server;
            server.endpoint = s.sender;
            server.address = IpText(s.sender);
            if (s.sender.port != kGameServerPort)
                server.address += ":" + std::to_string(s.sender.port);
            found.push_back({server, s.result});
        });
    } catch (const std::system_error& e) {
        err << "pitlark-cli: " << e.what() << "\n";
        return kExitSystem;
    }
    if (outcome.kind == DiscoveryOutcome::Kind::Refused) {
        err << "pitlark-cli: " << outcome.reason << "\n";
        return kExitSystem;
    }
    if (outcome.kind == DiscoveryOutcome::Kind::NoBroadcast) {
        err << "pitlark-cli: " << outcome.reason << "; give one with --broadcast\n";
        return kExitSystem;
    }
    for (const std::string& warning : outcome.warnings)
        err << "pitlark-cli: " << warning << "\n";

    std::sort(found.begin(), found.end(), Before);
    const std::map<std::string, Server> listed = ListedByAddress(ChooseAddressFile(c.file, false), err);
    std::vector<json> objects;
    bool up = false;
    for (Found& f : found) {
        const auto entry = listed.find(EntryAddress(f.server.endpoint, c.port));
        if (entry != listed.end()) {
            f.server.entry = entry->second.entry;
            f.server.description = entry->second.description;
        }
        up = up || f.result.status == SweepStatus::Up;
        objects.push_back(ResultObject(f.server, &f.result));
    }
    if (found.empty() && outcome.kind == DiscoveryOutcome::Kind::Done) {
        // No bare header; a script reading JSON still gets its (empty) array.
        if (plan.format == OutputFormat::Json && !c.quiet)
            out << "[]\n" << std::flush;
        err << "pitlark-cli: " << NoAnswerText(outcome.broadcasts, c.port, c.timeoutSeconds) << "\n";
        return kExitNoAnswer;
    }
    WriteObjects(c, plan, objects, out);
    if (outcome.kind == DiscoveryOutcome::Kind::Cancelled) {
        err << "pitlark-cli: interrupted\n";
        return kExitInterrupted;
    }
    if (c.add && !AddFound(c, found, err))
        return kExitUsage;
    return up ? kExitAnswered : kExitNoAnswer;
}
