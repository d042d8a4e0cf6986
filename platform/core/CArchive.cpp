#include "platform/core/CArchive.h"

#include <cstdio>

#include "platform/core/Translation.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

BOOL CArchiveException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    static const char* const kCauses[] = {PITLARK_TEXT("Window", "no error"),
                                          PITLARK_TEXT("Window", "a generic error"),
                                          PITLARK_TEXT("Window", "a write to an archive opened for loading"),
                                          PITLARK_TEXT("Window", "an attempt to read past the end"),
                                          PITLARK_TEXT("Window", "a read from an archive opened for storing"),
                                          PITLARK_TEXT("Window", "an invalid index"),
                                          PITLARK_TEXT("Window", "an unexpected object"),
                                          PITLARK_TEXT("Window", "an unexpected schema")};
    const char* cause = m_cause >= 0 && m_cause <= badSchema ? kCauses[m_cause] : kCauses[genericException];
    const std::string text = FillText(TranslateText("Window", "An archive error occurred on %1: %2."),
                                      {m_strFileName.str(), TranslateText("Window", cause)});
    std::snprintf(buffer, maxChars, "%s", text.c_str());
    return TRUE;
}

void CArchive::Write(const void* buffer, UINT count) {
    if (IsLoading())
        throw CArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
    m_pFile->Write(buffer, count);
}

void CArchive::Read(void* buffer, UINT count) {
    if (IsStoring())
        throw CArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
    if (m_pFile->Read(buffer, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
}

namespace {
template <typename T> void PutLittleEndian(CArchive& ar, T value) {
    BYTE bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<BYTE>(static_cast<std::uint64_t>(value) >> (8 * i));
    ar.Write(bytes, sizeof bytes);
}

template <typename T> T GetLittleEndian(CArchive& ar) {
    BYTE bytes[sizeof(T)];
    ar.Read(bytes, sizeof bytes);
    std::uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return static_cast<T>(value);
}
} // namespace

CArchive& CArchive::operator<<(BYTE value) {
    PutLittleEndian(*this, value);
    return *this;
}
CArchive& CArchive::operator<<(WORD value) {
    PutLittleEndian(*this, value);
    return *this;
}
CArchive& CArchive::operator<<(DWORD value) {
    PutLittleEndian(*this, value);
    return *this;
}
CArchive& CArchive::operator<<(LONG value) {
    PutLittleEndian(*this, static_cast<DWORD>(value));
    return *this;
}
CArchive& CArchive::operator>>(BYTE& value) {
    value = GetLittleEndian<BYTE>(*this);
    return *this;
}
CArchive& CArchive::operator>>(WORD& value) {
    value = GetLittleEndian<WORD>(*this);
    return *this;
}
CArchive& CArchive::operator>>(DWORD& value) {
    value = GetLittleEndian<DWORD>(*this);
    return *this;
}
CArchive& CArchive::operator>>(LONG& value) {
    value = static_cast<LONG>(GetLittleEndian<DWORD>(*this));
    return *this;
}

// Length prefix: one byte below 0xFF; else 0xFF and a WORD below 0xFFFE; else 0xFF, 0xFFFF and a
// DWORD. 0xFFFE after 0xFF marks wide characters, which a single-byte string never holds.
CArchive& CArchive::operator<<(const CString& value) {
    auto length = static_cast<DWORD>(value.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    Write(value.c_str(), length);
    return *this;
}

CArchive& CArchive::operator>>(CString& value) {
    BYTE shortLength = 0;
    *this >> shortLength;
    DWORD length = shortLength;
    if (shortLength == 0xFF) {
        WORD wordLength = 0;
        *this >> wordLength;
        if (wordLength == 0xFFFE)
            throw CArchiveException(CArchiveException::badSchema, m_pFile->GetFilePath());
        length = wordLength;
        if (wordLength == 0xFFFF)
            *this >> length;
        if (length == 0xFFFFFFFF)
            throw CArchiveException(CArchiveException::badSchema, m_pFile->GetFilePath());
    }
    std::string text;
    char chunk[4096];
    while (length > 0) {
        UINT n = length < sizeof chunk ? length : static_cast<UINT>(sizeof chunk);
        Read(chunk, n);
        text.append(chunk, n);
        length -= n;
    }
    value = CString(std::move(text));
    return *this;
}
