#pragma once
// A cheap look at whether a file changed: which file stands at the path, its size and its times.
// A rename over it, a write in place and its removal all give another stamp.
#include <string>

struct FileStamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Symbolic links followed; a path that cannot be looked at stamps as missing.
FileStamp StampOf(const std::string& path);
