/*
 * Decides from the kernel's route tables whether the network namespace has a way out. Each table
 * is split into rows of words, and a row counts when its destination and mask or prefix length are
 * zero and its flags say up and not rejected. The text checks take the table as a string, so they
 * work without the real files; DefaultRouteReason feeds them those and turns the outcome into a
 * message.
 */
#include "tools/DefaultRoute.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {
constexpr unsigned long kRouteUp = 0x0001, kRouteReject = 0x0200;

std::vector<std::vector<std::string>> Rows(const std::string& table) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;)
            row.push_back(w);
        rows.push_back(row);
    }
    return rows;
}

// The whole word must be hex. For the header word "Flags", stoul stops after the F with used at 1
// of 5, so it is refused; a word with no digit at all makes stoul throw.
bool Flags(const std::string& hex, unsigned long& flags) {
    try {
        size_t used = 0;
        flags = std::stoul(hex, &used, 16);
        return used == hex.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool Usable(const std::string& hexFlags) {
    unsigned long flags = 0;
    return Flags(hexFlags, flags) && (flags & kRouteUp) && !(flags & kRouteReject);
}

bool ReadFile(const char* path, std::string& text) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}
} // namespace

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...; a header line first.
bool Ipv4TableHasDefaultRoute(const std::string& table) {
    for (const auto& row : Rows(table))
        if (row.size() >= 8 && row[1] == "00000000" && row[7] == "00000000" && Usable(row[3]))
            return true;
    return false;
}

// destination, its prefix length, source, its length, next hop, metric, refcnt, use, flags, device.
bool Ipv6TableHasDefaultRoute(const std::string& table) {
    for (const auto& row : Rows(table))
        if (row.size() >= 10 && row[0] == std::string(32, '0') && row[1] == "00" && Usable(row[8]))
            return true;
    return false;
}

std::string DefaultRouteReason() {
    std::string table;
    // An unreadable IPv4 table counts as a reason to refuse, since the absence of a route could
    // not be shown.
    if (!ReadFile("/proc/net/route", table))
        return "cannot read /proc/net/route to look for a default route";
    if (Ipv4TableHasDefaultRoute(table))
        return "this network namespace has an IPv4 default route";
    // Without IPv6 there is no IPv6 table, and no route of it.
    if (ReadFile("/proc/net/ipv6_route", table) && Ipv6TableHasDefaultRoute(table))
        return "this network namespace has an IPv6 default route";
    return {};
}
