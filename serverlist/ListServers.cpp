#include "serverlist/ListServers.h"

#include "platform/core/Translation.h"
#include "protocol/Latin1Text.h"
#include "protocol/ServerAddress.h"
#include "serverlist/AddressFile.h"

namespace {
std::string Trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsTrimSpace(text[first]))
        ++first;
    while (last > first && IsTrimSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Looks up names[n] for servers[named[n]], all at once; one that does not resolve makes its server
// unusable with the reason.
void ResolveNames(std::vector<Server>& servers, const std::vector<std::string>& names,
                  const std::vector<size_t>& named, const std::vector<std::uint16_t>& ports,
                  std::chrono::milliseconds lookupBound) {
    const std::vector<Resolution> resolved = ResolveHostNames(names, lookupBound);
    for (size_t n = 0; n < names.size(); ++n) {
        Server& s = servers[named[n]];
        if (!resolved[n].ok) {
            s.usable = false;
            s.badReason = resolved[n].error;
            continue;
        }
        s.usable = true;
        s.endpoint = resolved[n].endpoint;
        s.endpoint.port = ports[n];
    }
}
} // namespace

bool NextInputLine(std::istream& in, std::string& line, std::string& error) {
    line.clear();
    std::streambuf* from = in.rdbuf();
    if (!from || !in.good())
        return false;
    for (;;) {
        const int c = from->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return !line.empty();
        }
        if (c == '\n')
            return true;
        if (line.size() == kLongestInputLine) {
            error = "a line of standard input is longer than " + std::to_string(kLongestInputLine) + " bytes";
            in.setstate(std::ios::failbit);
            return false;
        }
        line += static_cast<char>(c);
    }
}

bool ServersFromArguments(const std::vector<std::string>& args, std::istream& in,
                          std::chrono::milliseconds lookupBound, std::vector<Server>& servers,
                          std::string& error) {
    std::vector<std::string> texts;
    for (const std::string& arg : args) {
        if (arg != "-") {
            texts.push_back(arg);
            continue;
        }
        for (std::string line; NextInputLine(in, line, error);) {
            // Blank lines and "# ..." comments, as a targets file holds them.
            line = Trimmed(line);
            if (!line.empty() && line[0] != '#')
                texts.push_back(line);
        }
        if (!error.empty())
            return false;
    }
    servers.assign(texts.size(), Server{});
    std::vector<std::string> names;
    std::vector<size_t> named; // the server each name is for
    std::vector<std::uint16_t> ports;
    for (size_t i = 0; i < texts.size(); ++i) {
        Server& s = servers[i];
        s.address = std::move(texts[i]);
        AddressText parsed;
        if (!ParseAddressText(s.address, parsed, s.badReason)) {
            s.usable = false;
            continue;
        }
        s.endpoint = parsed.endpoint;
        if (parsed.kind == AddressText::Kind::HostName) {
            names.push_back(parsed.host);
            named.push_back(i);
            ports.push_back(parsed.port);
        }
    }
    ResolveNames(servers, names, named, ports, lookupBound);
    return true;
}

std::string EntryAddressProblem(const std::string& address) {
    if (address.empty())
        return TranslateText("Window", "the entry gives no address: its description holds no \"=\"");
    AddressText parsed;
    std::string reason;
    if (!ParseServerAddress(address, parsed, reason))
        return FillText(
            TranslateText("Window", "the entry's address %1 is not an address the window can query: %2"),
            {QuotedText(address), reason});
    return {};
}

std::vector<Server> ServersFromFile(const std::string& bytes) {
    const AddressTextExplanation explained =
        ExplainAddressText(AddressTextFromBytes(bytes.data(), static_cast<int>(bytes.size())));
    std::vector<Server> servers;
    for (const EntryExplanation& e : explained.entries) {
        if (e.verdict != EntryVerdict::Listed)
            continue;
        Server s;
        s.entry = e.number;
        s.description = DescriptionText(e.descriptionWindow).str();
        s.address = AddressFromEntry(e.entry).str();
        // The window's own rule, so that the command queries what the window would.
        AddressText parsed;
        std::string reason;
        if (const std::string problem = EntryAddressProblem(s.address); !problem.empty()) {
            s.usable = false;
            s.badReason = problem;
        } else if (!ParseServerAddress(s.address, parsed, reason)) {
            s.usable = false;
            s.badReason = reason;
        } else if (parsed.kind == AddressText::Kind::HostName) {
            s.usable = false; // until ResolveListedNames looks it up
            s.badReason = FillText(TranslateText("Window", "the entry's host name %1 was not looked up"),
                                   {QuotedText(parsed.host)});
            s.lookupName = parsed.host;
            s.endpoint.port = parsed.port;
        } else {
            s.endpoint = parsed.endpoint;
        }
        servers.push_back(std::move(s));
    }
    return servers;
}

void ResolveListedNames(std::vector<Server>& servers, std::chrono::milliseconds lookupBound) {
    std::vector<std::string> names;
    std::vector<size_t> named;
    std::vector<std::uint16_t> ports;
    for (size_t i = 0; i < servers.size(); ++i) {
        if (servers[i].lookupName.empty())
            continue;
        names.push_back(servers[i].lookupName);
        named.push_back(i);
        ports.push_back(servers[i].endpoint.port);
    }
    ResolveNames(servers, names, named, ports, lookupBound);
}
