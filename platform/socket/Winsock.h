#pragma once
// The socket layer: Windows Sockets 1.1 call shapes over POSIX sockets, reporting Winsock error
// numbers through WSAGetLastError. Everything lives in namespace ws so that it never collides with
// the C library's functions of the same names.
#include <cstdint>

#include "platform/WinTypes.h"

namespace ws {

constexpr WORD MAKEWORD_WS(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;

int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int code);

}  // namespace ws

using ws::MAKEWORD_WS;
