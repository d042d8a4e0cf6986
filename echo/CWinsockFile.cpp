#include "echo/CWinsockFile.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "echo/WinsockEntryTable.h"

namespace {
WinsockEntryTable& Table() {
    return *g_pWinsockTable;
}

int ClampLength(DWORD length) {
    return static_cast<int>(std::min<DWORD>(length, INT_MAX));
}

bool IsDotted(const char* text) {
    for (const char* p = text; *p; ++p)
        if (!(*p >= '0' && *p <= '9') && *p != '.')
            return false;
    return true;
}

// Close drains what the peer still sends, but never longer than this.
constexpr auto kDrainLimit = std::chrono::seconds(2);
} // namespace

CWinsockFile::CWinsockFile() {
    Reset();
    if (g_nWinsockUsers == 0)
        StartWinsock();
    ++g_nWinsockUsers;
}

CWinsockFile::~CWinsockFile() {
    CWinsockFile::Close();
    if (--g_nWinsockUsers == 0)
        StopWinsock();
}

void CWinsockFile::Reset() {
    m_nPort = 0;
    SetSocketHandle(ws::INVALID_SOCKET);
    m_cTerminator = '\n';
    m_strDottedAddress.Empty();
    m_strHostName.Empty();
    m_strService.Empty();
    m_listAliases.RemoveAll();
}

void CWinsockFile::SetSocketHandle(ws::SOCKET socket) {
    m_hSocket = socket;
    m_hFile = static_cast<Handle>(socket); // INVALID_SOCKET is -1 here too
}

void CWinsockFile::Close() {
    if (m_hSocket == ws::INVALID_SOCKET)
        return;
    WinsockEntryTable& t = Table();
    t.shutdown(m_hSocket, 1);
    // A peer that keeps the stream open without sending would hold a blocking drain for ever.
    char scratch[4096];
    auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        ws::fd_set readable;
        ws::FdZero(readable);
        ws::FdSet(m_hSocket, readable);
        ws::timeval wait{static_cast<LONG>(left.count() / 1000000),
                         static_cast<LONG>(left.count() % 1000000)};
        if (t.select(0, &readable, nullptr, nullptr, &wait) <= 0)
            break;
        if (t.recv(m_hSocket, scratch, sizeof scratch, 0) <= 0)
            break;
    }
    t.closesocket(m_hSocket);
    SetSocketHandle(ws::INVALID_SOCKET);
}

void CWinsockFile::Write(const CString& text) {
    Send(text.c_str(), static_cast<DWORD>(text.GetLength()) + 1);
}

void CWinsockFile::GetAddress(CString& address) const {
    address = m_strDottedAddress;
}
ws::SOCKET CWinsockFile::GetSocket() const {
    return m_hSocket;
}
void CWinsockFile::GetHostName(CString& hostName) const {
    hostName = m_strHostName;
}
void CWinsockFile::GetService(CString& service) const {
    service = m_strService;
}

WORD CWinsockFile::GetPort(WORD* pPort) const {
    WORD port = Table().ntohs(m_nPort);
    if (pPort)
        *pPort = port;
    return port;
}

BYTE CWinsockFile::GetTerminator() const {
    return m_cTerminator;
}

void CWinsockFile::SetAddress(const char* address) {
    m_strHostName.Empty();
    m_strDottedAddress.Empty();
    m_listAliases.RemoveAll();
    if (!address)
        return;
    try {
        WinsockEntryTable& t = Table();
        if (std::strlen(address) >= kAddressArea) {
            m_dwError = ws::WSAEINVAL;
            return;
        }
        bool dotted = IsDotted(address);
        ws::hostent* host = nullptr;
        if (dotted) {
            m_strHostName = address;
            m_strDottedAddress = address;
            ws::u_long binary = t.inet_addr(address);
            host = t.gethostbyaddr(reinterpret_cast<const char*>(&binary), 4, ws::AF_INET);
        } else {
            host = t.gethostbyname(address);
        }
        if (!host) {
            m_dwError = static_cast<DWORD>(t.WSAGetLastError());
            return;
        }
        if (dotted) {
            m_strDottedAddress = address;
        } else {
            if (!host->h_addr_list || !host->h_addr_list[0] || host->h_length < 4)
                return;
            ws::in_addr first{};
            std::memcpy(&first, host->h_addr_list[0], 4);
            const char* text = t.inet_ntoa(first);
            if (!text)
                return;
            m_strDottedAddress = text;
        }
        m_strHostName = host->h_name ? host->h_name : "";
        m_listAliases.RemoveAll();
        for (char** alias = host->h_aliases; alias && *alias; ++alias)
            m_listAliases.AddTail(*alias);
    } catch (...) {
        // A failure while copying the lookup's answer ends the call; the lookup result is lost.
    }
}

void CWinsockFile::Attach(ws::SOCKET socket) {
    if (m_hSocket != ws::INVALID_SOCKET)
        Close();
    SetSocketHandle(socket);
}

void CWinsockFile::SetHostName(const char* hostName) {
    try {
        m_strHostName = hostName;
    } catch (...) {
        m_strHostName.Empty();
    }
}

void CWinsockFile::SetPort(WORD port) {
    WinsockEntryTable& t = Table();
    m_nPort = t.htons(port);
    ws::servent* service = t.getservbyport(m_nPort, nullptr);
    if (service && service->s_name) {
        m_strService = service->s_name;
        return;
    }
    m_dwError = static_cast<DWORD>(t.WSAGetLastError());
    m_strService.Format("Port #%u", static_cast<unsigned>(port));
}

void CWinsockFile::SetPort(const char* port) {
    if (!port) {
        m_strService.Empty();
        m_nPort = 0;
        return;
    }
    try {
        long number = std::strtol(port, nullptr, 10);
        if (number != 0) {
            SetPort(static_cast<WORD>(number));
            return;
        }
        CString name(port);
        name.MakeLower();
        WinsockEntryTable& t = Table();
        ws::servent* service = t.getservbyname(name, nullptr);
        if (!service) {
            m_dwError = static_cast<DWORD>(t.WSAGetLastError());
            return;
        }
        m_strService = name;
        m_nPort = static_cast<WORD>(service->s_port); // already in network byte order
    } catch (...) {
        // As for SetAddress: a failure while copying ends the call.
    }
}

void CWinsockFile::SetTerminator(BYTE terminator) {
    m_cTerminator = terminator;
}
BOOL CWinsockFile::IsClosed() const {
    return m_hSocket == ws::INVALID_SOCKET;
}

BOOL CWinsockFile::IsDataWaiting() {
    if (m_hSocket == ws::INVALID_SOCKET)
        return FALSE;
    WinsockEntryTable& t = Table();
    ws::fd_set readable;
    ws::FdZero(readable);
    ws::FdSet(m_hSocket, readable);
    ws::timeval poll{0, 0};
    int ready = t.select(0, &readable, nullptr, nullptr, &poll);
    if (ready == ws::SOCKET_ERROR) {
        m_dwError = static_cast<DWORD>(t.WSAGetLastError());
        return FALSE;
    }
    if (ready == 0)
        return FALSE;
    return t.__WSAFDIsSet(m_hSocket, &readable) != 0;
}

BOOL CWinsockFile::SendFile(CFile& file, DWORD flags, const CByteArray* head, const CByteArray* tail) {
    auto transmit = Table().TransmitFile;
    if (!transmit)
        return FALSE;
    TRANSMIT_FILE_BUFFERS buffers{};
    if (head) {
        buffers.Head = const_cast<BYTE*>(head->GetData());
        buffers.HeadLength = static_cast<DWORD>(head->GetSize());
    }
    if (tail) {
        buffers.Tail = const_cast<BYTE*>(tail->GetData());
        buffers.TailLength = static_cast<DWORD>(tail->GetSize());
    }
    if (!transmit(m_hSocket, file.m_hFile, 0, 0, nullptr, head || tail ? &buffers : nullptr, flags)) {
        m_dwError = GetLastError();
        return FALSE;
    }
    return TRUE;
}

void CWinsockFile::Send(const void* buffer, DWORD length) {
    if (!buffer) {
        m_dwError = ERROR_INVALID_PARAMETER;
        return;
    }
    if (m_hSocket == ws::INVALID_SOCKET) {
        m_dwError = ERROR_INVALID_HANDLE;
        return;
    }
    try {
        WinsockEntryTable& t = Table();
        for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
            if (t.send(m_hSocket, static_cast<const char*>(buffer), ClampLength(length), 0) !=
                ws::SOCKET_ERROR)
                return;
            m_dwError = static_cast<DWORD>(t.WSAGetLastError());
            switch (m_dwError) {
            case ws::WSAEINPROGRESS:
            case ws::WSAENOBUFS:
                continue;
            case ws::WSAENETRESET:
            case ws::WSAENOTCONN:
            case ws::WSAESHUTDOWN:
                SetSocketHandle(ws::INVALID_SOCKET); // the connection is gone; the socket is not closed
                return;
            default:
                return;
            }
        }
    } catch (...) {
        // An exception ends the send, as a failed send would.
    }
}

void CWinsockFile::ReadLine(CString& line) {
    line.Empty();
    if (m_hSocket == ws::INVALID_SOCKET)
        return;
    WinsockEntryTable& t = Table();
    try {
        for (;;) {
            char byte = 0;
            int n = t.recv(m_hSocket, &byte, 1, 0);
            if (n == ws::SOCKET_ERROR) {
                m_dwError = static_cast<DWORD>(t.WSAGetLastError());
                return;
            }
            if (n == 0 || byte == '\0')
                return;
            line += byte;
            if (static_cast<BYTE>(byte) == m_cTerminator)
                return;
        }
    } catch (const std::bad_alloc&) {
        m_dwError = ws::WSAENOBUFS; // a line without end outgrew memory; what came so far stays
    }
}

DWORD CWinsockFile::Receive(void* buffer, DWORD length) {
    if (!buffer) {
        m_dwError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (m_hSocket == ws::INVALID_SOCKET)
        return 0;
    WinsockEntryTable& t = Table();
    std::memset(buffer, 0, length);
    int n = t.recv(m_hSocket, static_cast<char*>(buffer), ClampLength(length), 0);
    if (n == ws::SOCKET_ERROR) {
        m_dwError = static_cast<DWORD>(t.WSAGetLastError());
        return 0;
    }
    if (n == 0) {
        Close();
        return 0;
    }
    return static_cast<DWORD>(n);
}
