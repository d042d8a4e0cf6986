#include "sweep/IcmpError.h"

namespace {
constexpr std::uint8_t kUnreachable4 = 3, kTimeExceeded4 = 11, kParameterProblem4 = 12;
constexpr std::uint8_t kUnreachable6 = 1, kTooBig6 = 2, kTimeExceeded6 = 3, kParameterProblem6 = 4;

const char* UnreachableText(const SocketError& e) {
    if (e.ipv6) {
        switch (e.code) {
        case 0:
            return "no route";
        case 1:
            return "administratively prohibited";
        case 3:
            return "address unreachable";
        case 4:
            return "port unreachable";
        default:
            return "destination unreachable";
        }
    }
    switch (e.code) {
    case 0:
    case 6:
    case 11:
        return "network unreachable";
    case 1:
    case 7:
    case 12:
        return "host unreachable";
    case 2:
        return "protocol unreachable";
    case 3:
        return "port unreachable";
    case 4:
        return "fragmentation needed";
    case 9:
    case 10:
    case 13:
        return "administratively prohibited";
    default:
        return "destination unreachable";
    }
}
} // namespace

bool IsPortUnreachable(const SocketError& e) {
    return e.icmp &&
           (e.ipv6 ? e.type == kUnreachable6 && e.code == 4 : e.type == kUnreachable4 && e.code == 3);
}

bool SaysUnreachable(const SocketError& e) {
    if (!e.icmp || IsPortUnreachable(e))
        return false;
    return e.ipv6 ? e.type == kUnreachable6 || e.type == kTimeExceeded6
                  : e.type == kUnreachable4 || e.type == kTimeExceeded4;
}

std::string IcmpErrorText(const SocketError& e) {
    std::string what;
    if (e.type == (e.ipv6 ? kUnreachable6 : kUnreachable4))
        what = UnreachableText(e);
    else if (e.type == (e.ipv6 ? kTimeExceeded6 : kTimeExceeded4))
        what = "time exceeded";
    else if (e.type == (e.ipv6 ? kParameterProblem6 : kParameterProblem4))
        what = "parameter problem";
    else if (e.ipv6 && e.type == kTooBig6)
        what = "packet too big";
    else
        what = "ICMP type " + std::to_string(e.type) + " code " + std::to_string(e.code);
    return e.hasOffender ? what + " from " + IpText(e.offender) : what;
}
