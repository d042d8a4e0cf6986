// The exported entries of the ICMP echo service library.
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/core/LastError.h"
#include "platform/icmp/EchoSocket.h"
#include "platform/icmp/IcmpApi.h"

namespace {
// Live handles, so that a stale or foreign handle is refused instead of followed.
std::mutex g_mutex;
std::unordered_set<icmp::EchoSocket*>& Handles() {
    static std::unordered_set<icmp::EchoSocket*> handles;
    return handles;
}

icmp::EchoSocket* Live(HANDLE h) {
    std::lock_guard lock(g_mutex);
    auto* s = static_cast<icmp::EchoSocket*>(h);
    return Handles().count(s) ? s : nullptr;
}
} // namespace

extern "C" {

HANDLE IcmpCreateFile() {
    try {
        auto* s = new icmp::EchoSocket;
        DWORD error = 0;
        if (!icmp::OpenEchoSocket(*s, error)) {
            delete s;
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        std::lock_guard lock(g_mutex);
        Handles().insert(s);
        return s;
    } catch (...) {
        SetLastError(IP_NO_RESOURCES);
        return INVALID_HANDLE_VALUE;
    }
}

BOOL IcmpCloseHandle(HANDLE icmpHandle) {
    std::lock_guard lock(g_mutex);
    auto* s = static_cast<icmp::EchoSocket*>(icmpHandle);
    if (!Handles().erase(s)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    icmp::CloseEchoSocket(*s);
    delete s;
    return TRUE;
}

DWORD IcmpSendEcho(HANDLE icmpHandle, IPAddr destination, void* requestData, WORD requestSize,
                   IP_OPTION_INFORMATION* requestOptions, void* replyBuffer, DWORD replySize, DWORD timeout) {
    icmp::EchoSocket* s = Live(icmpHandle);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!replyBuffer || (!requestData && requestSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Room for one record and the echoed data; nothing more is asked for.
    if (replySize < sizeof(ICMP_ECHO_REPLY) + requestSize) {
        SetLastError(IP_BUFF_TOO_SMALL);
        return 0;
    }
    try {
        auto* data = static_cast<BYTE*>(replyBuffer) + sizeof(ICMP_ECHO_REPLY);
        int ttl = requestOptions ? requestOptions->Ttl : -1;
        icmp::EchoAnswer answer = icmp::ExchangeEcho(*s, destination, requestData, requestSize, ttl, timeout,
                                                     data, replySize - sizeof(ICMP_ECHO_REPLY));
        if (answer.status != IP_SUCCESS) {
            SetLastError(answer.status);
            return 0;
        }
        ICMP_ECHO_REPLY reply{};
        reply.Address = answer.from;
        reply.Status = IP_SUCCESS;
        reply.RoundTripTime = answer.roundTripMs;
        reply.DataSize = static_cast<WORD>(answer.dataSize);
        reply.Data = data;
        reply.Options.Ttl = answer.ttl;
        std::memcpy(replyBuffer, &reply, sizeof reply); // the buffer need not be aligned
        return 1;
    } catch (...) {
        SetLastError(IP_NO_RESOURCES);
        return 0;
    }
}

} // extern "C"
