#include "echo/CIcmpEcho.h"

#include <cstring>

#include "echo/IcmpStatusText.h"
#include "echo/WinsockEntryTable.h"
#include "platform/os/GlobalMemory.h"

static_assert(sizeof(CIcmpEcho::kRequestText) == 20);

CIcmpEcho::CIcmpEcho() {
    m_hIcmpLibrary = LoadLibrary(kIcmpLibraryName);
    if (!m_hIcmpLibrary)
        return;
    m_pfnIcmpCreateFile =
        reinterpret_cast<PFN_IcmpCreateFile>(GetProcAddress(m_hIcmpLibrary, "IcmpCreateFile"));
    m_pfnIcmpCloseHandle =
        reinterpret_cast<PFN_IcmpCloseHandle>(GetProcAddress(m_hIcmpLibrary, "IcmpCloseHandle"));
    m_pfnIcmpSendEcho = reinterpret_cast<PFN_IcmpSendEcho>(GetProcAddress(m_hIcmpLibrary, "IcmpSendEcho"));
}

CIcmpEcho::~CIcmpEcho() {
    if (m_hIcmpLibrary)
        FreeLibrary(m_hIcmpLibrary);
    m_hIcmpLibrary = nullptr;
    m_pfnIcmpCreateFile = nullptr;
    m_pfnIcmpCloseHandle = nullptr;
    m_pfnIcmpSendEcho = nullptr;
}

BOOL CIcmpEcho::Open(const char*, UINT, CFileException*) {
    return TRUE;
}
BOOL CIcmpEcho::Prepare() {
    return 1;
}

void CIcmpEcho::GetStatusText(DWORD dwStatus, CString& strText) {
    strText = IcmpStatusText(dwStatus);
}

DWORD CIcmpEcho::Ping(const CString& strAddress, CPingResults* pResults, BYTE byTtl) {
    if (!m_pfnIcmpCreateFile) {
        m_dwError = ERROR_INVALID_ADDRESS;
        return 0;
    }
    HANDLE echo = INVALID_HANDLE_VALUE;
    HGLOBAL block = nullptr;
    auto release = [&] {
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
            block = nullptr;
        }
        // A service without a close entry leaves nothing to call; the handle goes with the library.
        if (echo != INVALID_HANDLE_VALUE && m_pfnIcmpCloseHandle)
            m_pfnIcmpCloseHandle(echo);
        echo = INVALID_HANDLE_VALUE;
    };
    try {
        echo = m_pfnIcmpCreateFile();
        if (echo == INVALID_HANDLE_VALUE) {
            m_dwError = ERROR_INVALID_HANDLE;
            return 0;
        }
        char data[kRequestDataSize + 1] = {};
        constexpr size_t kText = sizeof kRequestText - 1;
        for (int i = 0; i < 3; ++i) {
            std::memcpy(data + i * (kText + 1), kRequestText, kText);
            if (i < 2)
                data[i * (kText + 1) + kText] = ' ';
        }
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kReplyBufferSize);
        void* reply = block ? GlobalLock(block) : nullptr;
        if (!reply) {
            release();
            return 0;
        }
        SetAddress(strAddress);
        if (!m_pfnIcmpSendEcho) {
            m_dwError = ERROR_INVALID_ADDRESS;
            release();
            return 0;
        }
        IPAddr destination = g_pWinsockTable->inet_addr(m_strDottedAddress);
        static_cast<ICMP_ECHO_REPLY*>(reply)->Options.Ttl = byTtl;
        DWORD count = m_pfnIcmpSendEcho(echo, destination, data, kRequestDataSize, nullptr, reply,
                                        kReplyBufferSize, kEchoTimeoutMs);
        if (count != 0 && pResults)
            pResults->Assign(static_cast<const ICMP_ECHO_REPLY*>(reply));
        if (count == 0)
            m_dwError = GetLastError();
        release();
        return count;
    } catch (...) {
        m_dwError = ERROR_EXCEPTION_IN_SERVICE;
        release();
        return 0;
    }
}
