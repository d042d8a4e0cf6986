#include "platform/core/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool Fail(ReplaceFailure& failure, ReplaceStep step, int error) {
    failure.step = step;
    failure.reason = std::strerror(error);
    return false;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Every step of the copy, with the copy's descriptor open; the caller closes and cleans up.
bool FillCopy(int fd, const std::string& bytes, const FileFacts& old, ReplaceFailure& failure) {
    if (!WriteAll(fd, bytes))
        return Fail(failure, ReplaceStep::Write, errno);
    if (old.exists) {
        struct stat now {};
        if (::fstat(fd, &now) != 0)
            return Fail(failure, ReplaceStep::Owner, errno);
        // The owner first: a change of owner may clear mode bits that are set after it.
        if ((now.st_uid != old.owner || now.st_gid != old.group) && ::fchown(fd, old.owner, old.group) != 0)
            return Fail(failure, ReplaceStep::Owner, errno);
        if (::fchmod(fd, old.mode) != 0)
            return Fail(failure, ReplaceStep::Mode, errno);
    }
    if (::fsync(fd) != 0)
        return Fail(failure, ReplaceStep::Flush, errno);
    return true;
}
} // namespace

bool LookAtFile(const std::string& path, FileFacts& facts, std::string& error) {
    facts = FileFacts{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        error = std::strerror(errno);
        return false;
    }
    facts.exists = true;
    facts.regular = S_ISREG(st.st_mode);
    facts.owner = st.st_uid;
    facts.group = st.st_gid;
    facts.mode = st.st_mode & 07777;
    facts.links = static_cast<unsigned long>(st.st_nlink);
    return true;
}

void RemoveLeftover(const std::string& temp) {
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(temp.c_str());
}

bool ReplaceFile(const std::string& target, const std::string& temp, const std::string& bytes,
                 const FileFacts& old, ReplaceFailure& failure) {
    RemoveLeftover(temp);
    // O_EXCL: never through a link someone left at the copy's name.
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, old.exists ? 0600 : 0666);
    if (fd < 0)
        return Fail(failure, ReplaceStep::Create, errno);
    const bool filled = FillCopy(fd, bytes, old, failure);
    if (::close(fd) != 0 && filled) {
        ::unlink(temp.c_str());
        return Fail(failure, ReplaceStep::Flush, errno);
    }
    if (!filled) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail(failure, ReplaceStep::Rename, error);
    }
    // The rename itself reaches the disk with the folder.
    if (const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
