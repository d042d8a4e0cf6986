#pragma once
// The IPv4 interfaces of this machine, as discovery needs them: where a broadcast goes when the
// user names none, and whether a sender stands on one of this machine's own links.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Endpoint.h"

struct InterfaceAddress {
    std::string name;
    bool up = false;
    bool loopback = false;
    bool broadcast = false;    // the interface has a broadcast address
    std::uint32_t address = 0; // network order
    std::uint32_t netmask = 0; // network order
    std::uint32_t broadcastAddress = 0;
};

// Every IPv4 address of an interface; false with the reason when the system lists none.
bool ReadInterfaceAddresses(std::vector<InterfaceAddress>& out, std::string& error);

// The broadcast addresses of the interfaces that are up and have one, never loopback's, each once,
// in the order of the list, on port.
std::vector<Endpoint> DefaultBroadcasts(const std::vector<InterfaceAddress>& interfaces, std::uint16_t port);

// Whether address (IPv4) lies in the subnet of an interface that is up, loopback's included.
bool IsOnLocalLink(const Endpoint& address, const std::vector<InterfaceAddress>& interfaces);
