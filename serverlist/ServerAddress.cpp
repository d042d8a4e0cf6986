#include "serverlist/ServerAddress.h"

#include <vector>

namespace {
// 0.0.0.0 is no host, 255.255.255.255 is every host of the link: what they are, or empty.
std::string RefusedKind(const Endpoint& endpoint) {
    const std::string ip = IpText(endpoint);
    if (ip == "255.255.255.255")
        return "the broadcast address, not a server";
    if (ip == "0.0.0.0")
        return "no host's address";
    return {};
}
} // namespace

bool ParseServerAddress(const std::string& text, AddressText& out, std::string& reason) {
    if (!ParseAddressText(text, out, reason))
        return false;
    if (out.kind == AddressText::Kind::Ipv6)
        return reason = "\"" + out.host + "\" is an IPv6 address; the window queries IPv4 servers only", false;
    if (out.kind == AddressText::Kind::Ipv4) {
        const std::string refused = RefusedKind(out.endpoint);
        if (!refused.empty())
            return reason = "\"" + out.host + "\" is " + refused, false;
    }
    return true;
}

bool ResolveServerAddress(const std::string& text, std::chrono::milliseconds lookupBound, Endpoint& out,
                          std::string& reason) {
    AddressText parsed;
    if (!ParseServerAddress(text, parsed, reason))
        return false;
    out = parsed.endpoint;
    if (parsed.kind == AddressText::Kind::HostName) {
        const Resolution r = ResolveHostNames({parsed.host}, lookupBound).front();
        if (!r.ok)
            return reason = r.error, false;
        out = r.endpoint;
        out.port = parsed.port;
        const std::string refused = RefusedKind(out);
        if (!refused.empty())
            return reason = parsed.host + " resolves to " + IpText(out) + ", " + refused, false;
    }
    return true;
}

std::string ServerHostPart(const std::string& text) {
    AddressText parsed;
    std::string reason;
    return ParseServerAddress(text, parsed, reason) ? parsed.host : text;
}
