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
    if (inet_pton(AF_INET, address, &to.sin_addr) != 1) return "bad address";
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return "no socket";
    ::sendto(fd, "anyt", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval wait{2, 0};
    char buffer[1024];
    ssize_t n = -1;
    if (::select(fd + 1, &readable, nullptr, nullptr, &wait) == 1) n = ::recvfrom(fd, buffer, sizeof buffer, 0, nullptr, nullptr);
    ::close(fd);
    return n > 0 ? std::string() : "no reply";
}
