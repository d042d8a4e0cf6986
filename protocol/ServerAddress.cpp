#include "protocol/ServerAddress.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/Translation.h"
#include "protocol/Latin1Text.h"

namespace {
// 0.0.0.0 is no host, 255.255.255.255 is every host of the link: what they are, or empty.
std::string RefusedKind(const Endpoint& endpoint) {
    const std::string ip = IpText(endpoint);
    if (ip == "255.255.255.255")
        return TranslateText("Window", "the broadcast address, not a server");
    if (ip == "0.0.0.0")
        return TranslateText("Window", "no host's address");
    return {};
}

// The lookup on a thread of its own, so that the caller's wait can dispatch meanwhile. A caller
// that gives up leaves the thread to end by the lookup's own bound.
struct LookupState {
    std::mutex lock;
    std::condition_variable ended;
    std::optional<Resolution> result;
};

std::optional<Resolution> LookUpWhileWaiting(const std::string& host, std::chrono::milliseconds bound,
                                             const LookupWait& wait) {
    auto state = std::make_shared<LookupState>();
    std::thread([state, host, bound] {
        Resolution r = ResolveHostNames({host}, bound).front();
        std::lock_guard<std::mutex> guard(state->lock);
        state->result = std::move(r);
        state->ended.notify_all();
    }).detach();
    auto done = [&](unsigned ms) {
        std::unique_lock<std::mutex> guard(state->lock);
        return state->ended.wait_for(guard, std::chrono::milliseconds(ms),
                                     [&] { return state->result.has_value(); });
    };
    wait(done);
    std::lock_guard<std::mutex> guard(state->lock);
    return state->result;
}
} // namespace

bool ParseServerAddress(const std::string& text, AddressText& out, std::string& reason) {
    if (!ParseAddressText(text, out, reason))
        return false;
    if (out.kind == AddressText::Kind::Ipv6)
        return reason = FillText(
                   TranslateText("Window", "%1 is an IPv6 address; the window queries IPv4 servers only"),
                   {QuotedText(out.host)}),
               false;
    if (out.kind == AddressText::Kind::Ipv4) {
        const std::string refused = RefusedKind(out.endpoint);
        if (!refused.empty())
            return reason = FillText(TranslateText("Window", "%1 is %2"), {QuotedText(out.host), refused}),
                   false;
    }
    return true;
}

AddressResolution ResolveServerAddress(const std::string& text, std::chrono::milliseconds lookupBound,
                                       Endpoint& out, std::string& reason, const LookupWait& wait) {
    AddressText parsed;
    if (!ParseServerAddress(text, parsed, reason))
        return AddressResolution::NotAnAddress;
    out = parsed.endpoint;
    if (parsed.kind != AddressText::Kind::HostName)
        return AddressResolution::Resolved;
    std::optional<Resolution> r;
    if (!wait) {
        r = ResolveHostNames({parsed.host}, lookupBound).front();
    } else if (!(r = LookUpWhileWaiting(parsed.host, lookupBound, wait))) {
        return AddressResolution::Abandoned;
    }
    if (!r->ok)
        return reason = r->error, AddressResolution::NotAnAddress;
    out = r->endpoint;
    out.port = parsed.port;
    const std::string refused = RefusedKind(out);
    if (!refused.empty())
        return reason = FillText(TranslateText("Window", "%1 resolves to %2, %3"),
                                 {parsed.host, IpText(out), refused}),
               AddressResolution::NotAnAddress;
    return AddressResolution::Resolved;
}

std::string ServerHostPart(const std::string& text) {
    AddressText parsed;
    std::string reason;
    return ParseServerAddress(text, parsed, reason) ? parsed.host : text;
}
