#pragma once
// Binary archive over a CFile: numbers little-endian, CString with the class library's length
// prefix. Unbuffered: every item goes to or comes from the file at once.
#include "platform/core/CException.h"
#include "platform/core/CFile.h"
#include "platform/core/CString.h"

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none, CString fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode) : m_pFile(file), m_nMode(mode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    CFile* GetFile() const { return m_pFile; }

    // Throw CArchiveException: writeOnly/readOnly in the wrong mode, endOfFile when short.
    void Write(const void* buffer, UINT count);
    void Read(void* buffer, UINT count);

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(LONG value);
    CArchive& operator<<(const CString& value);
    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(LONG& value);
    // A length beyond what the file holds ends in endOfFile, not in a huge allocation.
    CArchive& operator>>(CString& value);

private:
    CFile* m_pFile;
    UINT m_nMode;
};
