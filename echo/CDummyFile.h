#pragma once
// A CFile whose file operations do nothing and answer with fixed values: the base of the socket
// base class, which only uses it as a file-shaped home for a handle and an error code.
#include "platform/core/CByteArray.h"
#include "platform/core/CFile.h"

class CDummyFile : public CFile {
    DECLARE_SERIAL(CDummyFile)
public:
    CDummyFile() = default;
    ~CDummyFile() override;

    void Serialize(CArchive& ar) override;
    std::uint64_t GetPosition() const override;
    void SetFilePath(const char* path) override;
    std::uint64_t Seek(std::int64_t offset, UINT from) override;
    void SetLength(std::uint64_t newLength) override;
    std::uint64_t GetLength() const override;
    void LockRange(std::uint64_t position, std::uint64_t count) override;
    void UnlockRange(std::uint64_t position, std::uint64_t count) override;
    void Abort() override;
    void Flush() override;
    void Close() override;

    // Added operations; nothing in the program calls the ones with fixed answers.
    virtual DWORD GetDesiredAccess() const; // 0xC0000000: read and write
    virtual DWORD GetShareMode() const;
    virtual DWORD GetSecurity() const;
    virtual DWORD GetTemplate() const;
    virtual DWORD GetDisposition() const; // 3: open an existing one
    virtual DWORD GetAux() const;
    virtual DWORD GetErrorCode() const;
    virtual DWORD QueryOption(DWORD option, DWORD value);
    virtual DWORD QueryState(DWORD what);
    virtual void SetState(DWORD state);
    virtual void SetOption(DWORD option, DWORD value);
    virtual void ClearOption(DWORD option, DWORD value);
    using CFile::Write;
    virtual void Write(const CByteArray& bytes);
    virtual void Write(const CString& text); // the characters, without a terminating zero

protected:
    DWORD m_dwError = 0; // last error of the object: a platform or socket error number
    DWORD m_dwAux = 0;
};
