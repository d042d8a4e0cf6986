#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "echo/WinsockEntryTable.h"
#include "platform/core/Translation.h"
#include "platform/os/Version.h"
#include "platform/windowing/CWinApp.h"

WinsockEntryTable* g_pWinsockTable = nullptr;
LONG g_nWinsockUsers = 0;

namespace {
struct LibraryRow {
    DWORD platformId;
    int majorVersion; // -1: any
    const char* fileName;
};

// First matching row wins.
constexpr LibraryRow kLibraries[] = {
    {VER_PLATFORM_WIN32_NT, 4, "ws2_32.dll"},
    {VER_PLATFORM_WIN32_NT, -1, "wsock32.dll"},
    {VER_PLATFORM_WIN32_WINDOWS, -1, "wsock32.dll"},
    {VER_PLATFORM_LINUX, -1, kWinsockLibraryName},
};
} // namespace

const char* WinsockLibraryFor(BOOL versionKnown, DWORD platformId, DWORD majorVersion) {
    if (!versionKnown)
        return nullptr;
    for (const LibraryRow& row : kLibraries)
        if (row.platformId == platformId &&
            (row.majorVersion < 0 || static_cast<DWORD>(row.majorVersion) == majorVersion))
            return row.fileName;
    return nullptr;
}

void BindWinsock() {
    if (g_pWinsockTable)
        return;
    auto* table = new (std::nothrow) WinsockEntryTable{};
    if (!table)
        return;
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    BOOL known = GetVersionEx(&version);
    const char* name = WinsockLibraryFor(known, version.dwPlatformId, version.dwMajorVersion);
    if (name)
        std::snprintf(table->szLibraryName, sizeof table->szLibraryName, "%s", name);
    if (table->szLibraryName[0])
        table->hLibrary = LoadLibrary(table->szLibraryName);
    ForEachWinsockEntry(*table, [&](const char* entryName, auto& entry, auto fallback) {
        FARPROC found = table->hLibrary ? GetProcAddress(table->hLibrary, entryName) : nullptr;
        entry = found ? reinterpret_cast<decltype(fallback)>(found) : fallback;
    });
    g_pWinsockTable = table;
}

namespace {
void Unbind() {
    if (g_pWinsockTable->hLibrary)
        FreeLibrary(g_pWinsockTable->hLibrary);
    std::memset(static_cast<void*>(g_pWinsockTable), 0, sizeof *g_pWinsockTable);
    delete g_pWinsockTable;
    g_pWinsockTable = nullptr;
}
} // namespace

void StartWinsock() {
    BindWinsock();
    if (!g_pWinsockTable)
        AfxAbort();
    // The layer fills a whole WSADATA, so the area is that size rather than a fixed 400 bytes.
    ws::WSADATA data{};
    if (g_pWinsockTable->WSAStartup(MAKEWORD_WS(1, 1), &data) != 0)
        AfxAbort();
}

bool TryStartWinsock(std::string& reason) {
    BindWinsock();
    if (!g_pWinsockTable) {
        reason = TranslateText("Window", "no memory for its entry table");
        return false;
    }
    if (!g_pWinsockTable->hLibrary) {
        reason = g_pWinsockTable->szLibraryName[0]
                     ? LastLoadFailure()
                     : TranslateText("Window", "no socket library for this system");
        Unbind();
        return false;
    }
    ws::WSADATA data{};
    const int code = g_pWinsockTable->WSAStartup(MAKEWORD_WS(1, 1), &data);
    if (code != 0) {
        reason =
            FillText(TranslateText("Window", "its start-up failed with error %1"), {std::to_string(code)});
        Unbind();
        return false;
    }
    return true;
}

void StopWinsock() {
    if (!g_pWinsockTable)
        return;
    g_pWinsockTable->WSACleanup();
    Unbind();
}
