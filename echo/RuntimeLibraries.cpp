#include "echo/RuntimeLibraries.h"

#include "echo/WinsockEntryTable.h"
#include "platform/icmp/IcmpApi.h"

namespace {
bool g_echoUnusable = false;
}

RuntimeLibraries::RuntimeLibraries() {
    std::string reason;
    if (g_nWinsockUsers > 0 || TryStartWinsock(reason)) {
        ++g_nWinsockUsers;
        m_bHoldsWinsock = true;
    } else {
        m_failures.push_back({kWinsockLibraryName, reason});
    }
    m_hIcmpLibrary = LoadLibrary(kIcmpLibraryName);
    if (!m_hIcmpLibrary)
        m_failures.push_back({kIcmpLibraryName, LastLoadFailure()});
    g_echoUnusable = !m_failures.empty();
}

RuntimeLibraries::~RuntimeLibraries() {
    if (m_hIcmpLibrary)
        FreeLibrary(m_hIcmpLibrary);
    if (m_bHoldsWinsock && --g_nWinsockUsers == 0)
        StopWinsock();
    g_echoUnusable = false;
}

bool RuntimeLibraries::EchoUsable() {
    return !g_echoUnusable;
}
