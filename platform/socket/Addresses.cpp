// Byte order and dotted-text conversions: pure rules, no system call.
#include <bit>
#include <cstdio>

#include "platform/core/CString.h"
#include "platform/socket/Winsock.h"

namespace ws {

namespace {
constexpr bool kLittleEndian = std::endian::native == std::endian::little;
}

u_short htons(u_short host) {
    return kLittleEndian ? static_cast<u_short>((host >> 8) | (host << 8)) : host;
}
u_short ntohs(u_short net) {
    return htons(net);
}
u_long htonl(u_long host) {
    if (!kLittleEndian)
        return host;
    return (host >> 24) | ((host >> 8) & 0xff00) | ((host << 8) & 0xff0000) | (host << 24);
}
u_long ntohl(u_long net) {
    return htonl(net);
}

// The classic forms: a.b.c.d, a.b.c (c is 16 bits), a.b (b is 24 bits), a (32 bits); each part
// decimal, octal with a leading 0, or hexadecimal with 0x. Blanks may end the text.
u_long inet_addr(const char* cp) {
    if (!cp)
        return INADDR_NONE;
    std::uint64_t parts[4] = {};
    int count = 0;
    const char* p = cp;
    for (;;) {
        if (count == 4)
            return INADDR_NONE;
        int base = 10;
        if (*p == '0') {
            base = 8;
            if (p[1] == 'x' || p[1] == 'X') {
                base = 16;
                p += 2;
            }
        }
        std::uint64_t value = 0;
        int digits = 0;
        for (;; ++p, ++digits) {
            int d;
            if (*p >= '0' && *p <= '9')
                d = *p - '0';
            else if (base == 16 && *p >= 'a' && *p <= 'f')
                d = *p - 'a' + 10;
            else if (base == 16 && *p >= 'A' && *p <= 'F')
                d = *p - 'A' + 10;
            else
                break;
            if (d >= base)
                return INADDR_NONE;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
            if (value > 0xffffffffu)
                return INADDR_NONE;
        }
        if (digits == 0)
            return INADDR_NONE;
        parts[count++] = value;
        if (*p != '.')
            break;
        ++p;
    }
    if (*p != '\0' && !IsTrimSpace(*p))
        return INADDR_NONE;
    std::uint64_t host = 0;
    switch (count) {
    case 1:
        host = parts[0];
        break;
    case 2:
        if (parts[0] > 0xff || parts[1] > 0xffffff)
            return INADDR_NONE;
        host = parts[0] << 24 | parts[1];
        break;
    case 3:
        if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xffff)
            return INADDR_NONE;
        host = parts[0] << 24 | parts[1] << 16 | parts[2];
        break;
    case 4:
        if (parts[0] > 0xff || parts[1] > 0xff || parts[2] > 0xff || parts[3] > 0xff)
            return INADDR_NONE;
        host = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
        break;
    }
    return htonl(static_cast<u_long>(host));
}

char* inet_ntoa(in_addr in) {
    thread_local char text[16];
    u_long host = ntohl(in.s_addr);
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (host >> 24) & 0xff, (host >> 16) & 0xff,
                  (host >> 8) & 0xff, host & 0xff);
    return text;
}

} // namespace ws
