#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "bench/Bare.h"

namespace {
uint16_t Checksum(const unsigned char* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += static_cast<uint32_t>(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}
} // namespace

std::string BareIcmpEcho(const char* address) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (inet_pton(AF_INET, address, &to.sin_addr) != 1)
        return "bad address";
    // The program looks a dotted address up by name before its echo (its results name the host):
    // the same reverse lookup here.
    hostent host{}, *found = nullptr;
    char work[2048];
    int lookupError = 0;
    ::gethostbyaddr_r(&to.sin_addr, sizeof to.sin_addr, AF_INET, &host, work, sizeof work, &found,
                      &lookupError);
    bool raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        raw = true;
        fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    }
    if (fd < 0)
        return "no ICMP socket";
    static uint16_t sequence = 0;
    const uint16_t id = htons(static_cast<uint16_t>(::getpid())), seq = htons(++sequence);
    unsigned char packet[8 + 59] = {8};
    std::memcpy(packet + 4, &id, 2);
    std::memcpy(packet + 6, &seq, 2);
    std::memset(packet + 8, 'x', 59);
    const uint16_t sum = htons(Checksum(packet, sizeof packet));
    std::memcpy(packet + 2, &sum, 2);
    ::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    unsigned char reply[1500];
    std::string error = "no reply";
    pollfd p{fd, POLLIN, 0};
    // A raw socket on loopback also sees the request itself: wait for the reply to it.
    while (::poll(&p, 1, 5000) == 1) {
        ssize_t n = ::recv(fd, reply, sizeof reply, 0);
        const size_t at = raw ? static_cast<size_t>(reply[0] & 0x0F) * 4 : 0;
        if (n >= static_cast<ssize_t>(at + 8) && reply[at] == 0 &&
            std::memcmp(reply + at + 6, &seq, 2) == 0) {
            error.clear();
            break;
        }
    }
    ::close(fd);
    return error;
}
