#include "platform/core/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr auto kRetryEvery = std::chrono::milliseconds(5);
}

CFolderLock::~CFolderLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

CFolderLock::Result CFolderLock::Lock(const std::string& folder, std::chrono::milliseconds wait,
                                      std::string& error) {
    if (m_fd < 0)
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        error = std::strerror(errno);
        return Result::Failed;
    }
    // Polled rather than blocking, so that the wait has a bound without a signal to end it.
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return Result::Locked;
        if (errno == EBADF && !m_bLockFile) {
            // NFS takes an exclusive lock only on a file open for writing, which a folder never is.
            ::close(m_fd);
            m_fd = ::open((folder + "/" + kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          0644);
            m_bLockFile = true;
            if (m_fd < 0) {
                error = std::strerror(errno);
                return Result::Failed;
            }
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = std::strerror(errno);
            return Result::Failed;
        }
        if (std::chrono::steady_clock::now() >= end)
            return Result::Busy;
        std::this_thread::sleep_for(kRetryEvery);
    }
}
