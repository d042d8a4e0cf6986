#pragma once
// The operating system's kind and version, in the shape of the kernel's version query.
#include "platform/core/WinTypes.h"

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize; // set by the caller to sizeof(OSVERSIONINFO)
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
// Our own kind for Linux; the version numbers are the kernel release's.
constexpr DWORD VER_PLATFORM_LINUX = 0x4C4E58;

// Fills info from uname. FALSE with last error 87 when the size field is not sizeof(OSVERSIONINFO)
// or the release cannot be read.
BOOL GetVersionEx(OSVERSIONINFO* info);

// "6.8.0-31-generic" gives 6, 8, 0; a missing number is 0. FALSE when the text does not start
// with a number.
BOOL ParseKernelRelease(const char* release, DWORD* major, DWORD* minor, DWORD* build);
