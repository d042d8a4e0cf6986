#pragma once
// The socket base: a file-shaped socket holder with name and port lookups through the run-time
// bound socket library. Failures go to the result or to the stored error code; nothing throws.
#include "echo/CDummyFile.h"
#include "platform/core/CStringList.h"
#include "platform/socket/MoreCalls.h"

class CWinsockFile : public CDummyFile {
public:
    // The first live object binds and starts the socket library; the last one stops it.
    CWinsockFile();
    ~CWinsockFile() override;

    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override = 0;
    // Shuts the sending side, drains what is left to read, closes.
    void Close() override;
    using CDummyFile::Write;
    // The characters and the terminating zero, through Send.
    void Write(const CString& text) override;

    virtual void GetAddress(CString& address) const;
    virtual ws::SOCKET GetSocket() const;
    virtual void GetHostName(CString& hostName) const;
    virtual void GetService(CString& service) const;
    // The port in host byte order, stored in *pPort when given and returned.
    virtual WORD GetPort(WORD* pPort) const;
    virtual BYTE GetTerminator() const;
    // A dotted address (digits and dots only) is kept and looked up in reverse; any other text
    // is looked up as a host name. None only empties the address, host name and aliases.
    virtual void SetAddress(const char* address);
    virtual void Attach(ws::SOCKET socket);
    virtual void SetHostName(const char* hostName);
    virtual void SetPort(WORD port);
    // A number sets the port by number; otherwise the text is looked up as a service name.
    virtual void SetPort(const char* port);
    virtual void SetTerminator(BYTE terminator);
    virtual BOOL Prepare() = 0;
    virtual BOOL IsClosed() const;
    virtual BOOL IsDataWaiting();
    virtual BOOL SendFile(CFile& file, DWORD flags, const CByteArray* head, const CByteArray* tail);
    // One send of the whole buffer, repeated at once while the layer is busy, 100 times at most.
    virtual void Send(const void* buffer, DWORD length);
    // Bytes up to and with the terminator, or to the end of the stream or a zero byte.
    virtual void ReadLine(CString& line);
    // One receive; 0 on failure or at the end of the stream, which also closes the socket.
    virtual DWORD Receive(void* buffer, DWORD length);

    static constexpr int kSendAttempts = 100;
    static constexpr int kAddressArea = 4096; // a text must fit with its terminating zero

protected:
    void Reset();
    void SetSocketHandle(ws::SOCKET socket);

    CString m_strService;
    WORD m_nPort = 0; // network byte order
    ws::SOCKET m_hSocket = ws::INVALID_SOCKET;
    BYTE m_cTerminator = '\n';
    CString m_strDottedAddress;
    CString m_strHostName;
    CStringList m_listAliases{10};
};
