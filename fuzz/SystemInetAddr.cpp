// The C library's dotted-text conversion, the reference the socket layer's is compared with. Apart
// from FuzzInetAddr.cpp because the system's socket headers and the socket layer's cannot share a file.
#include <arpa/inet.h>

#include <cstdint>

std::uint32_t SystemInetAddr(const char* text) {
    return ::inet_addr(text);
}
