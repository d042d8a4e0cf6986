#include "platform/os/Version.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

#include "platform/core/LastError.h"

namespace {
// Reads a decimal number at p, moving p past it; FALSE when p holds no digit.
bool ReadNumber(const char*& p, DWORD& value) {
    if (*p < '0' || *p > '9')
        return false;
    value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<DWORD>(*p - '0');
    return true;
}
} // namespace

BOOL ParseKernelRelease(const char* release, DWORD* major, DWORD* minor, DWORD* build) {
    DWORD parts[3] = {0, 0, 0};
    const char* p = release ? release : "";
    if (!ReadNumber(p, parts[0]))
        return FALSE;
    for (int i = 1; i < 3 && *p == '.'; ++i) {
        ++p;
        if (!ReadNumber(p, parts[i]))
            break;
    }
    if (major)
        *major = parts[0];
    if (minor)
        *minor = parts[1];
    if (build)
        *build = parts[2];
    return TRUE;
}

BOOL GetVersionEx(OSVERSIONINFO* info) {
    struct utsname names {};
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO) || ::uname(&names) != 0 ||
        !ParseKernelRelease(names.release, &info->dwMajorVersion, &info->dwMinorVersion,
                            &info->dwBuildNumber)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwPlatformId = VER_PLATFORM_LINUX;
    std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", names.version);
    return TRUE;
}
