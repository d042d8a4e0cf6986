#include "protocol/Endpoint.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <thread>

#include "platform/core/Translation.h"
#include "protocol/Latin1Text.h"

namespace {
bool ParsePort(const std::string& text, std::uint16_t& port) {
    if (text.empty() || text.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Digits and dots, or a last label of digits alone: no host name ends so ("0x7f.0.0.1", "1e3.0.0.1"),
// and the resolver would read such a text as a number in a form the window does not.
bool LooksNumeric(const std::string& host) {
    const size_t dot = host.rfind('.');
    const std::string last = dot == std::string::npos ? host : host.substr(dot + 1);
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos)
        return true;
    return host.find_first_not_of("0123456789.") == std::string::npos;
}

// Letters, digits and hyphens in dot-separated labels of at most 63, 253 in all.
bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > 253)
        return false;
    size_t label = 0;
    for (size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        if (c == '.') {
            if (label == 0 || host[i - 1] == '-')
                return false;
            label = 0;
            continue;
        }
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && !(c == '-' && label > 0))
            return false;
        if (++label > 63)
            return false;
    }
    return host.back() != '-';
}

std::string NoPortText(const std::string& text) {
    return FillText(TranslateText("Window", "%1 ends in \":\" without a port"), {QuotedText(text)});
}
} // namespace

Endpoint Ipv4Endpoint(std::uint32_t addr, std::uint16_t port) {
    Endpoint e;
    std::memcpy(e.bytes.data(), &addr, 4);
    e.port = port;
    return e;
}

std::string IpText(const Endpoint& e) {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(e.ipv6 ? AF_INET6 : AF_INET, e.bytes.data(), text, sizeof text);
    return text;
}

bool ParseAddressText(const std::string& text, AddressText& out, std::string& error) {
    out = AddressText{};
    std::string host = text, port;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos)
            return error = FillText(TranslateText("Window", "%1 has no closing \"]\""), {QuotedText(text)}),
                   false;
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':')
                return error = FillText(TranslateText("Window", "%1: only \":PORT\" may follow \"]\""),
                                        {QuotedText(text)}),
                       false;
            port = text.substr(close + 2);
            if (port.empty())
                return error = NoPortText(text), false;
        }
        in6_addr a{};
        if (inet_pton(AF_INET6, host.c_str(), &a) != 1)
            return error = FillText(TranslateText("Window", "%1 is not an IPv6 address"), {QuotedText(host)}),
                   false;
        out.kind = AddressText::Kind::Ipv6;
        out.endpoint.ipv6 = true;
        std::memcpy(out.endpoint.bytes.data(), &a, 16);
    } else {
        const size_t colon = text.find(':');
        if (colon != std::string::npos) {
            if (text.find(':', colon + 1) != std::string::npos)
                return error = FillText(
                           TranslateText("Window", "%1: an IPv6 address goes in brackets, as in [::1]:6971"),
                           {QuotedText(text)}),
                       false;
            host = text.substr(0, colon);
            port = text.substr(colon + 1);
            if (port.empty())
                return error = NoPortText(text), false;
        }
        if (host.empty())
            return error = TranslateText("Window", "an address is empty"), false;
        in_addr a{};
        if (LooksNumeric(host)) {
            if (inet_pton(AF_INET, host.c_str(), &a) != 1)
                return error = FillText(TranslateText("Window", "%1 is not a dotted IPv4 address"),
                                        {QuotedText(host)}),
                       false;
            out.kind = AddressText::Kind::Ipv4;
            std::memcpy(out.endpoint.bytes.data(), &a, 4);
        } else if (IsHostName(host)) {
            out.kind = AddressText::Kind::HostName;
        } else {
            return error = FillText(TranslateText("Window", "%1 is neither an IPv4 address nor a host name"),
                                    {QuotedText(host)}),
                   false;
        }
    }
    if (!port.empty() && !ParsePort(port, out.port))
        return error = FillText(TranslateText("Window", "%1 in %2 is not a port from 1 to 65535"),
                                {QuotedText(port), QuotedText(text)}),
               false;
    out.host = host;
    out.endpoint.port = out.port;
    return true;
}

namespace {
// One lookup's request; the resolver's threads read it until the lookup ends.
struct Lookup {
    std::string name;
    addrinfo hints{};
    gaicb block{};
};
} // namespace

namespace {
// The lookup's thread sets a request's answer before it takes the queue's lock to dequeue the
// request, so an answer seen is not yet a block given back. Cancelling takes that lock and says
// "all done" only once the request has left the queue; until then the block must live.
bool LookupLetGo(gaicb* block) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    for (;;) {
        const int state = gai_cancel(block);
        if (state == EAI_ALLDONE || state == EAI_CANCELED)
            return true;
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::yield();
    }
}
} // namespace

std::vector<Resolution> ResolveHostNames(const std::vector<std::string>& names,
                                         std::chrono::milliseconds bound) {
    std::vector<Resolution> results(names.size());
    if (names.empty())
        return results;
    std::vector<std::unique_ptr<Lookup>> lookups;
    std::vector<gaicb*> list;
    for (const std::string& name : names) {
        auto l = std::make_unique<Lookup>();
        l->name = name;
        l->hints.ai_family = AF_INET;
        l->hints.ai_socktype = SOCK_DGRAM;
        l->block.ar_name = l->name.c_str();
        l->block.ar_request = &l->hints;
        list.push_back(&l->block);
        lookups.push_back(std::move(l));
    }
    if (getaddrinfo_a(GAI_NOWAIT, list.data(), static_cast<int>(list.size()), nullptr) != 0) {
        for (size_t i = 0; i < names.size(); ++i)
            results[i].error = FillText(TranslateText("Window", "cannot start the lookup of %1"), {names[i]});
        return results;
    }
    // The wait polls rather than suspends: a suspended waiter that sees an answer may return while
    // the lookup's thread is about to wake it, and that thread then writes to the waiter's stack.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    auto nap = std::chrono::microseconds(200);
    for (;;) {
        bool pending = false;
        for (gaicb* b : list)
            pending = pending || gai_error(b) == EAI_INPROGRESS;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (!pending || left <= std::chrono::nanoseconds::zero())
            break;
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(nap, left));
        nap = std::min(nap * 2, std::chrono::microseconds(5000));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        Resolution& r = results[i];
        if (gai_error(list[i]) == EAI_INPROGRESS) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g s", std::chrono::duration<double>(bound).count());
            r.error = FillText(TranslateText("Window", "the lookup of %1 took longer than %2"),
                               {names[i], seconds});
            // A lookup that does not cancel goes on reading its request: leave that to it.
            if (gai_cancel(list[i]) != EAI_CANCELED)
                lookups[i].release();
            continue;
        }
        const int status = gai_error(list[i]);
        if (status != 0 || !list[i]->ar_result) {
            r.error =
                FillText(TranslateText("Window", "cannot resolve %1: %2"), {names[i], gai_strerror(status)});
            continue;
        }
        const auto* sa = reinterpret_cast<const sockaddr_in*>(list[i]->ar_result->ai_addr);
        r.endpoint = Ipv4Endpoint(sa->sin_addr.s_addr, 0);
        r.ok = true;
        freeaddrinfo(list[i]->ar_result);
    }
    for (size_t i = 0; i < lookups.size(); ++i)
        if (lookups[i] && !LookupLetGo(list[i]))
            lookups[i].release();
    return results;
}
