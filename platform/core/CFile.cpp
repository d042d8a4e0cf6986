#include "platform/core/CFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Translation.h"

IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)

BOOL CFileException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext)
        *helpContext = 0;
    if (!buffer || maxChars == 0)
        return FALSE;
    const std::string text = FillText(TranslateText("Window", "A file error occurred on %1: %2."),
                                      {m_strFileName.str(), std::strerror(m_lOsError)});
    std::snprintf(buffer, maxChars, "%s", text.c_str());
    return TRUE;
}

CFile::~CFile() {
    if (m_hFile != hFileNull)
        ::close(static_cast<int>(m_hFile));
}

std::uint64_t CFile::GetPosition() const {
    if (m_hFile == hFileNull)
        return 0;
    off_t pos = ::lseek(static_cast<int>(m_hFile), 0, SEEK_CUR);
    return pos < 0 ? 0 : static_cast<std::uint64_t>(pos);
}

CString CFile::GetFileName() const {
    int slash = -1;
    for (int i = 0; i < m_strFileName.GetLength(); ++i)
        if (m_strFileName[i] == '/')
            slash = i;
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = -1;
    for (int i = 0; i < name.GetLength(); ++i)
        if (name[i] == '.')
            dot = i;
    return dot < 0 ? name : name.Left(dot);
}

CString CFile::GetFilePath() const {
    return m_strFileName;
}
void CFile::SetFilePath(const char* path) {
    m_strFileName = path;
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    if (m_hFile != hFileNull)
        Close();
    // Non-blocking, so that opening a FIFO nobody writes to cannot hang the program.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (openFlags & 0x3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if (openFlags & modeCreate)
        flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    int fd = fileName ? ::open(fileName, flags, 0644) : -1;
    if (fd < 0) {
        if (error)
            *error = CFileException(fileName ? errno : EINVAL, fileName);
        return FALSE;
    }
    // A directory opens on POSIX but cannot be read as a file.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = CFileException(EISDIR, fileName);
        return FALSE;
    }
    if (S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_hFile = fd;
    m_strFileName = fileName;
    return TRUE;
}

CFile* CFile::Duplicate() const {
    if (m_hFile == hFileNull)
        return nullptr;
    int fd = ::fcntl(static_cast<int>(m_hFile), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw CFileException(errno, m_strFileName);
    auto* copy = new CFile;
    copy->m_hFile = fd;
    copy->m_strFileName = m_strFileName;
    return copy;
}

std::uint64_t CFile::Seek(std::int64_t offset, UINT from) {
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(static_cast<int>(m_hFile), static_cast<off_t>(offset), whence);
    if (pos < 0)
        throw CFileException(errno, m_strFileName);
    return static_cast<std::uint64_t>(pos);
}

void CFile::SetLength(std::uint64_t newLength) {
    if (::ftruncate(static_cast<int>(m_hFile), static_cast<off_t>(newLength)) != 0)
        throw CFileException(errno, m_strFileName);
}

std::uint64_t CFile::GetLength() const {
    struct stat st {};
    if (m_hFile == hFileNull || ::fstat(static_cast<int>(m_hFile), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

UINT CFile::Read(void* buffer, UINT count) {
    if (count == 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    UINT total = 0;
    while (total < count) {
        ssize_t n = ::read(static_cast<int>(m_hFile), out + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                break; // a pipe or device with nothing more to give now
            throw CFileException(errno, m_strFileName);
        }
        if (n == 0)
            break;
        total += static_cast<UINT>(n);
    }
    return total;
}

void CFile::Write(const void* buffer, UINT count) {
    const auto* in = static_cast<const char*>(buffer);
    UINT total = 0;
    while (total < count) {
        ssize_t n = ::write(static_cast<int>(m_hFile), in + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(errno, m_strFileName);
        }
        total += static_cast<UINT>(n);
    }
}

void CFile::LockRange(std::uint64_t, std::uint64_t) {}
void CFile::UnlockRange(std::uint64_t, std::uint64_t) {}

void CFile::Abort() {
    if (m_hFile != hFileNull)
        ::close(static_cast<int>(m_hFile));
    m_hFile = hFileNull;
}

void CFile::Flush() {
    if (m_hFile == hFileNull)
        return;
    // EINVAL: a pipe or device that keeps nothing to flush.
    if (::fsync(static_cast<int>(m_hFile)) != 0 && errno != EINVAL)
        throw CFileException(errno, m_strFileName);
}

void CFile::Close() {
    if (m_hFile == hFileNull)
        return;
    int rc = ::close(static_cast<int>(m_hFile));
    m_hFile = hFileNull;
    if (rc != 0 && errno != EINTR)
        throw CFileException(errno, m_strFileName);
}

UINT CFile::GetBufferPtr(UINT, UINT, void** bufferStart, void** bufferMax) {
    if (bufferStart)
        *bufferStart = nullptr;
    if (bufferMax)
        *bufferMax = nullptr;
    return 0;
}
