#pragma once
// Unbuffered file on a POSIX descriptor, with the class library's virtual file operations.
#include <cstdint>

#include "platform/core/CException.h"
#include "platform/core/CString.h"

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    CFileException(int osError = 0, CString fileName = {})
        : m_lOsError(osError), m_strFileName(std::move(fileName)) {}
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

    int m_lOsError;
    CString m_strFileName;
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    using Handle = std::intptr_t;
    static constexpr Handle hFileNull = -1;

    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    virtual std::uint64_t GetPosition() const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(const char* path);
    // Answers FALSE (and fills error when given) instead of throwing.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual CFile* Duplicate() const;
    virtual std::uint64_t Seek(std::int64_t offset, UINT from);
    virtual void SetLength(std::uint64_t newLength);
    virtual std::uint64_t GetLength() const;
    // Up to count bytes; throws CFileException when the descriptor fails.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual void LockRange(std::uint64_t position, std::uint64_t count);
    virtual void UnlockRange(std::uint64_t position, std::uint64_t count);
    virtual void Abort();
    // Forces the written bytes to the disk; throws CFileException when that fails.
    virtual void Flush();
    virtual void Close();
    virtual UINT GetBufferPtr(UINT command, UINT count = 0, void** bufferStart = nullptr,
                              void** bufferMax = nullptr);

    Handle m_hFile = hFileNull;

protected:
    CString m_strFileName;
};
