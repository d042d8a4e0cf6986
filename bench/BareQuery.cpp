#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/Bare.h"

std::string BareStatusQuery(const char* address, int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address, &to.sin_addr) != 1)
        return "bad address";
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return "no socket";
    // The query waits up to 2 s for the socket to take the datagram, as the program must.
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    timeval wait{2, 0};
    ssize_t n = -1;
    if (::select(fd + 1, nullptr, &ready, nullptr, &wait) == 1)
        n = ::sendto(fd, "anyt", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    char buffer[1024];
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    wait = timeval{2, 0};
    if (n == 4 && ::select(fd + 1, &ready, nullptr, nullptr, &wait) == 1)
        n = ::recvfrom(fd, buffer, sizeof buffer, 0, nullptr, nullptr);
    else
        n = -1;
    ::close(fd);
    return n > 0 ? std::string() : "no reply";
}
