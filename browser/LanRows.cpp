#include "browser/LanRows.h"

#include "browser/BrowserTable.h"
#include "platform/core/Translation.h"

BrowserRow LanRow(const DiscoveredServer& found) {
    BrowserRow row;
    row.lan = true;
    row.address = IpText(found.sender);
    if (found.sender.port != kGameServerPort)
        row.address += ":" + std::to_string(found.sender.port);
    row.hasEndpoint = true;
    row.endpoint = found.sender;
    PutResult(row, found.result);
    return row;
}

bool ListHolds(const std::vector<BrowserRow>& rows, const Endpoint& sender) {
    for (const BrowserRow& row : rows)
        if (!row.lan && row.hasEndpoint && IpText(row.endpoint) == IpText(sender))
            return true;
    return false;
}

std::string LanNote(const DiscoveryOutcome& outcome, size_t found, size_t shown) {
    using Kind = DiscoveryOutcome::Kind;
    if (outcome.kind == Kind::Refused || outcome.kind == Kind::NoBroadcast)
        return FillText(TranslateText("Browser", "Find on LAN: %1"), {outcome.reason});
    std::string note =
        FillText(found == 1 ? TranslateText("Browser", "found %1 server on the LAN, %2 not in the list")
                            : TranslateText("Browser", "found %1 servers on the LAN, %2 not in the list"),
                 {std::to_string(found), std::to_string(shown)});
    for (const std::string& warning : outcome.warnings)
        note += "; " + warning;
    return note;
}
