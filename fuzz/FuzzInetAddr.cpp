// Any text as a dotted address: the socket layer's inet_addr must agree with the C library's on
// every input (both take the classic a.b.c.d, a.b.c, a.b and a forms in decimal, octal and hex), and
// what it converts must come back through inet_ntoa.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/socket/Winsock.h"

std::uint32_t SystemInetAddr(const char* text);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size); // ends at its first zero byte
    const ws::u_long address = ws::inet_addr(text.c_str());
    if (address != SystemInetAddr(text.c_str()))
        std::abort();
    if (address != ws::INADDR_NONE) {
        ws::in_addr in{};
        in.s_addr = address;
        if (ws::inet_addr(ws::inet_ntoa(in)) != address)
            std::abort();
    }
    return 0;
}
