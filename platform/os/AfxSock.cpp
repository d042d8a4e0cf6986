#include "platform/os/AfxSock.h"

#include <cstdlib>

#include "platform/socket/Winsock.h"

namespace {
std::function<BOOL()>& Hook() {
    static std::function<BOOL()> hook;
    return hook;
}
} // namespace

BOOL AfxSocketInit() {
    if (Hook())
        return Hook()();
    ws::WSADATA data{};
    if (ws::WSAStartup(MAKEWORD_WS(1, 1), &data) != 0)
        return FALSE;
    std::atexit([] { ws::WSACleanup(); });
    return TRUE;
}

void SetSocketInitHook(std::function<BOOL()> hook) {
    Hook() = std::move(hook);
}
