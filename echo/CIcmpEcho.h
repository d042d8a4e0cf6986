#pragma once
// One ICMP echo request to an IPv4 host through the ICMP echo service library, which every echo
// object loads by file name for its own life.
#include "echo/CPingResults.h"
#include "echo/CWinsockFile.h"
#include "platform/icmp/IcmpApi.h"
#include "platform/os/Loader.h"

class CIcmpEcho : public CWinsockFile {
public:
    // Never fails: a missing service shows in Ping.
    CIcmpEcho();
    ~CIcmpEcho() override;

    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    BOOL Prepare() override;

    virtual void GetStatusText(DWORD dwStatus, CString& strText);
    // Sends one request of 59 data bytes to a dotted address or host name and waits up to 5000 ms.
    // Returns the number of replies (1), filling pResults when given; 0 on any failure, with the
    // reason in GetErrorCode. byTtl goes only into the reply record the service overwrites.
    virtual DWORD Ping(const CString& strAddress, CPingResults* pResults, BYTE byTtl);

    static constexpr WORD kRequestDataSize = 59;
    static constexpr DWORD kReplyBufferSize = sizeof(ICMP_ECHO_REPLY) + kRequestDataSize;
    static constexpr DWORD kEchoTimeoutMs = 5000;
    static constexpr char kRequestText[] = "KRL Pitlark echo 19"; // 19 characters, thrice

protected:
    HMODULE m_hIcmpLibrary = nullptr;
    PFN_IcmpCreateFile m_pfnIcmpCreateFile = nullptr;
    PFN_IcmpCloseHandle m_pfnIcmpCloseHandle = nullptr;
    PFN_IcmpSendEcho m_pfnIcmpSendEcho = nullptr;
};
