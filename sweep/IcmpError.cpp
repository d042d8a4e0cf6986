#include "sweep/IcmpError.h"

#include "platform/core/Translation.h"

namespace {
constexpr std::uint8_t kUnreachable4 = 3, kTimeExceeded4 = 11, kParameterProblem4 = 12;
constexpr std::uint8_t kUnreachable6 = 1, kTooBig6 = 2, kTimeExceeded6 = 3, kParameterProblem6 = 4;

const char* UnreachableText(const SocketError& e) {
    if (e.ipv6) {
        switch (e.code) {
        case 0:
            return PITLARK_TEXT("Browser", "no route");
        case 1:
            return PITLARK_TEXT("Browser", "administratively prohibited");
        case 3:
            return PITLARK_TEXT("Browser", "address unreachable");
        case 4:
            return PITLARK_TEXT("Browser", "port unreachable");
        default:
            return PITLARK_TEXT("Browser", "destination unreachable");
        }
    }
    switch (e.code) {
    case 0:
    case 6:
    case 11:
        return PITLARK_TEXT("Browser", "network unreachable");
    case 1:
    case 7:
    case 12:
        return PITLARK_TEXT("Browser", "host unreachable");
    case 2:
        return PITLARK_TEXT("Browser", "protocol unreachable");
    case 3:
        return PITLARK_TEXT("Browser", "port unreachable");
    case 4:
        return PITLARK_TEXT("Browser", "fragmentation needed");
    case 9:
    case 10:
    case 13:
        return PITLARK_TEXT("Browser", "administratively prohibited");
    default:
        return PITLARK_TEXT("Browser", "destination unreachable");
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
        what = TranslateText("Browser", UnreachableText(e));
    else if (e.type == (e.ipv6 ? kTimeExceeded6 : kTimeExceeded4))
        what = TranslateText("Browser", "time exceeded");
    else if (e.type == (e.ipv6 ? kParameterProblem6 : kParameterProblem4))
        what = TranslateText("Browser", "parameter problem");
    else if (e.ipv6 && e.type == kTooBig6)
        what = TranslateText("Browser", "packet too big");
    else
        what = FillText(TranslateText("Browser", "ICMP type %1 code %2"),
                        {std::to_string(e.type), std::to_string(e.code)});
    return e.hasOffender ? FillText(TranslateText("Browser", "%1 from %2"), {what, IpText(e.offender)})
                         : what;
}
