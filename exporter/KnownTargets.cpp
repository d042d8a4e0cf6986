#include "exporter/KnownTargets.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "protocol/Latin1Text.h"

bool ParseTargetAddress(const std::string& text, Endpoint& endpoint, std::string& error) {
    AddressText parsed;
    if (!ParseAddressText(text, parsed, error))
        return false;
    if (parsed.kind == AddressText::Kind::HostName)
        return error =
                   QuotedText(text) + " is a name, not an address (a.b.c.d or [v6], with an optional :PORT)",
               false;
    endpoint = parsed.endpoint;
    return true;
}

bool ParseTargetLines(const std::string& text, const std::string& origin, std::vector<KnownTarget>& targets,
                      std::string& error) {
    std::vector<KnownTarget> parsed;
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!line.empty() && blank(line.back()))
            line.pop_back();
        line.erase(0, std::find_if_not(line.begin(), line.end(), blank) - line.begin());
        if (line.empty() || line[0] == '#')
            continue;
        KnownTarget t;
        t.address = line;
        std::string why;
        if (!ParseTargetAddress(line, t.endpoint, why))
            return error = origin + ", line " + std::to_string(number) + ": " + why, false;
        parsed.push_back(std::move(t));
    }
    targets = std::move(parsed);
    return true;
}

void AppendNewTargets(std::vector<KnownTarget>& first, const std::vector<KnownTarget>& more) {
    const auto key = [](const Endpoint& e) { return std::tuple(e.ipv6, e.bytes, e.port); };
    std::set<decltype(key(Endpoint{}))> seen;
    for (const KnownTarget& t : first)
        seen.insert(key(t.endpoint));
    for (const KnownTarget& t : more)
        if (seen.insert(key(t.endpoint)).second)
            first.push_back(t);
}
