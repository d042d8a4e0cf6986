#include "sweep/LocalInterfaces.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/core/Translation.h"

namespace {
std::uint32_t Ipv4Of(const sockaddr* sa) {
    if (!sa || sa->sa_family != AF_INET)
        return 0;
    return reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr;
}

std::uint32_t Ipv4Of(const Endpoint& e) {
    std::uint32_t addr = 0;
    std::memcpy(&addr, e.bytes.data(), 4);
    return addr;
}
} // namespace

bool ReadInterfaceAddresses(std::vector<InterfaceAddress>& out, std::string& error) {
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        error = FillText(TranslateText("Browser", "cannot list the network interfaces: %1"),
                         {std::strerror(errno)});
        return false;
    }
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        InterfaceAddress a;
        a.name = i->ifa_name ? i->ifa_name : "";
        a.up = (i->ifa_flags & IFF_UP) != 0;
        a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        a.address = Ipv4Of(i->ifa_addr);
        a.netmask = Ipv4Of(i->ifa_netmask);
        if (i->ifa_flags & IFF_BROADCAST)
            a.broadcastAddress = Ipv4Of(i->ifa_broadaddr);
        a.broadcast = a.broadcastAddress != 0;
        out.push_back(a);
    }
    freeifaddrs(list);
    return true;
}

std::vector<Endpoint> DefaultBroadcasts(const std::vector<InterfaceAddress>& interfaces, std::uint16_t port) {
    std::vector<Endpoint> out;
    for (const InterfaceAddress& i : interfaces) {
        if (!i.up || i.loopback || !i.broadcast)
            continue;
        const Endpoint e = Ipv4Endpoint(i.broadcastAddress, port);
        if (std::find(out.begin(), out.end(), e) == out.end())
            out.push_back(e);
    }
    return out;
}

bool IsOnLocalLink(const Endpoint& address, const std::vector<InterfaceAddress>& interfaces) {
    if (address.ipv6)
        return false;
    const std::uint32_t a = Ipv4Of(address);
    return std::any_of(interfaces.begin(), interfaces.end(), [a](const InterfaceAddress& i) {
        return i.up && i.netmask != 0 && (a & i.netmask) == (i.address & i.netmask);
    });
}
