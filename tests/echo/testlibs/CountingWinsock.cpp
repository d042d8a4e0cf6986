// A socket library with only a start, a stop, the last error and a send; it counts their calls so
// that a test can see what the binding and the socket base did. Every other name is missing.
#include "platform/core/LastError.h"
#include "platform/socket/MoreCalls.h"

namespace {
int g_starts = 0, g_stops = 0, g_sends = 0;
WORD g_version = 0;
int g_sendError = ws::WSAENOBUFS;
} // namespace

extern "C" int Counting_WSAStartup(WORD version, ws::WSADATA* data) __asm__("WSAStartup");
extern "C" int Counting_WSAStartup(WORD version, ws::WSADATA*) {
    ++g_starts;
    g_version = version;
    return 0;
}

extern "C" int Counting_WSACleanup() __asm__("WSACleanup");
extern "C" int Counting_WSACleanup() {
    return ++g_stops, 0;
}

extern "C" int Counting_WSAGetLastError() __asm__("WSAGetLastError");
extern "C" int Counting_WSAGetLastError() {
    return static_cast<int>(GetLastError());
}

// Always fails with the error the test chose.
extern "C" int Counting_send(ws::SOCKET, const char*, int, int) __asm__("send");
extern "C" int Counting_send(ws::SOCKET, const char*, int, int) {
    ++g_sends;
    SetLastError(static_cast<DWORD>(g_sendError));
    return ws::SOCKET_ERROR;
}

extern "C" int CountingStarts() {
    return g_starts;
}
extern "C" int CountingStops() {
    return g_stops;
}
extern "C" int CountingSends() {
    return g_sends;
}
extern "C" int CountingVersion() {
    return g_version;
}
extern "C" void CountingSetSendError(int code) {
    g_sendError = code;
    g_sends = 0;
}
