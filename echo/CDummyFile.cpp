#include "echo/CDummyFile.h"

IMPLEMENT_SERIAL(CDummyFile, CFile, 1)

CDummyFile::~CDummyFile() {
    // A destructor cannot report a failed close; the handle is given up either way.
    try {
        CDummyFile::Close();
    } catch (const CException&) {
        m_hFile = hFileNull;
    }
    m_dwError = 0;
    m_dwAux = 0;
}

void CDummyFile::Serialize(CArchive&) {}
std::uint64_t CDummyFile::GetPosition() const {
    return 0;
}
void CDummyFile::SetFilePath(const char* path) {
    m_strFileName = path;
}
std::uint64_t CDummyFile::Seek(std::int64_t, UINT) {
    return 0;
}
void CDummyFile::SetLength(std::uint64_t) {}
std::uint64_t CDummyFile::GetLength() const {
    return 0;
}
void CDummyFile::LockRange(std::uint64_t, std::uint64_t) {}
void CDummyFile::UnlockRange(std::uint64_t, std::uint64_t) {}
void CDummyFile::Abort() {
    Close();
}
void CDummyFile::Flush() {}

void CDummyFile::Close() {
    if (m_hFile != hFileNull)
        CFile::Close();
}

DWORD CDummyFile::GetDesiredAccess() const {
    return 0xC0000000;
}
DWORD CDummyFile::GetShareMode() const {
    return 0;
}
DWORD CDummyFile::GetSecurity() const {
    return 0;
}
DWORD CDummyFile::GetTemplate() const {
    return 0;
}
DWORD CDummyFile::GetDisposition() const {
    return 3;
}
DWORD CDummyFile::GetAux() const {
    return m_dwAux;
}
DWORD CDummyFile::GetErrorCode() const {
    return m_dwError;
}
DWORD CDummyFile::QueryOption(DWORD, DWORD) {
    return 0;
}
DWORD CDummyFile::QueryState(DWORD) {
    return 0;
}
void CDummyFile::SetState(DWORD) {}
void CDummyFile::SetOption(DWORD, DWORD) {}
void CDummyFile::ClearOption(DWORD, DWORD) {}

void CDummyFile::Write(const CByteArray& bytes) {
    CFile::Write(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
}
void CDummyFile::Write(const CString& text) {
    CFile::Write(text.c_str(), static_cast<UINT>(text.GetLength()));
}
