#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/core/LastError.h"
#include "platform/socket/LayerState.h"
#include "platform/socket/Winsock.h"

namespace ws {

namespace {
std::atomic<int> g_startups{0};
}

int WSAStartup(WORD versionRequested, WSADATA* data) {
    BYTE major = static_cast<BYTE>(versionRequested & 0xFF);
    BYTE minor = static_cast<BYTE>(versionRequested >> 8);
    if (data) {
        std::memset(data, 0, sizeof *data);
        data->wVersion = MAKEWORD_WS(1, 1);
        data->wHighVersion = MAKEWORD_WS(2, 2);
        std::snprintf(data->szDescription, sizeof data->szDescription,
                      "Pitlark socket layer over POSIX sockets");
        std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
        data->iMaxSockets = 1024;
        data->iMaxUdpDg = 65467;
    }
    if (major < 1 || (major == 1 && minor < 1))
        return WSAVERNOTSUPPORTED;
    ++g_startups;
    return 0;
}

bool LayerStarted() {
    return g_startups.load() > 0;
}

int WSACleanup() {
    if (g_startups.load() == 0) {
        WSASetLastError(WSANOTINITIALISED);
        return -1;
    }
    --g_startups;
    return 0;
}

// Winsock keeps its last error in the thread's last-error value, and so does this layer.
int WSAGetLastError() {
    return static_cast<int>(::GetLastError());
}
void WSASetLastError(int code) {
    ::SetLastError(static_cast<DWORD>(code));
}

} // namespace ws
