#pragma once
// An exclusive lock on a folder, taken by whoever edits a file in it from the read to the rename,
// so that two editors never both start from the same old file. The system lets it go when the
// object goes or the process ends, however it ends.
#include <chrono>
#include <string>

class CFolderLock {
public:
    // Where the folder itself cannot be locked (NFS), a file in it is locked in its place.
    static constexpr const char* kLockFileName = ".pitlark-edit.lock";

    enum class Result { Locked, Busy, Failed };

    CFolderLock() = default;
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Waits at most wait for the lock. Busy: another holder kept it all that time; Failed: the
    // folder cannot be opened, and error holds the system's reason.
    Result Lock(const std::string& folder, std::chrono::milliseconds wait, std::string& error);

private:
    int m_fd = -1;
    bool m_bLockFile = false;
};
