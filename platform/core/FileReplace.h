#pragma once
// Replacing a file with new bytes so that it is the old file or the new one at every moment, the
// copy on the way is never readable by more users than the file, and the file keeps its owner,
// group and mode. The caller holds the folder's lock (CFolderLock) throughout.
#include <string>
#include <sys/types.h>

// What stands at a path, symbolic links followed.
struct FileFacts {
    bool exists = false;
    bool regular = false;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0; // the permission bits
    unsigned long links = 0;
};

// False, with the system's reason, only when the path cannot be looked at (not when it is missing).
bool LookAtFile(const std::string& path, FileFacts& facts, std::string& error);

// Removes a copy an earlier run left at temp when it was killed before its rename.
void RemoveLeftover(const std::string& temp);

enum class ReplaceStep { None, Create, Write, Owner, Mode, Flush, Rename };
struct ReplaceFailure {
    ReplaceStep step = ReplaceStep::None;
    std::string reason; // the system's text
};

// Writes bytes to temp (in target's folder), gives it the old file's owner, group and mode (old
// from LookAtFile; for a missing file, the mode a new file gets), flushes it, renames it over
// target and flushes the folder. The copy is private from its first byte until it takes the old
// file's mode. On failure the copy is removed, target is as it was, and the failure says where.
bool ReplaceFile(const std::string& target, const std::string& temp, const std::string& bytes,
                 const FileFacts& old, ReplaceFailure& failure);
