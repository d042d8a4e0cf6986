#pragma once
// Where a server listens: an IPv4 or IPv6 address and a port, and the address forms the command
// line takes ("a.b.c.d", "name", "[v6]", each with an optional ":PORT").
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint16_t kGameServerPort = 6971;

struct Endpoint {
    bool ipv6 = false;
    std::array<std::uint8_t, 16> bytes{}; // network order; the first four for IPv4
    std::uint16_t port = kGameServerPort;

    friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

// addr in network byte order, as the socket layer's inet_addr gives it.
Endpoint Ipv4Endpoint(std::uint32_t addr, std::uint16_t port = kGameServerPort);
// "a.b.c.d" or "v6" without brackets.
std::string IpText(const Endpoint& endpoint);

struct AddressText {
    enum class Kind { Ipv4, Ipv6, HostName };
    Kind kind = Kind::Ipv4;
    std::string host; // without brackets or port
    std::uint16_t port = kGameServerPort;
    Endpoint endpoint; // for Ipv4 and Ipv6
};

// Parses one address as the command line gives it; false with a reason naming what is wrong.
// Host names are checked for their form here and resolved by ResolveHostNames.
bool ParseAddressText(const std::string& text, AddressText& out, std::string& error);

struct Resolution {
    bool ok = false;
    Endpoint endpoint; // the first IPv4 address, with port 0
    std::string error;
};

// Resolves names to their first IPv4 address, all at once, waiting at most bound in all.
std::vector<Resolution> ResolveHostNames(const std::vector<std::string>& names,
                                         std::chrono::milliseconds bound);
