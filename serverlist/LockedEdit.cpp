// The writer's side that touches the file: the lock, the checks of what stands at the path, and
// the replacement.
#include <filesystem>

#include "platform/core/FileReplace.h"
#include "platform/core/FolderLock.h"
#include "protocol/Latin1Text.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressFileWriter.h"

namespace {
namespace fs = std::filesystem;

AddressFileEdit Refuse(std::string error) {
    AddressFileEdit edit;
    edit.error = std::move(error);
    return edit;
}

// Through a symbolic link, the file it names is edited, not the link; "" when it cannot be followed.
std::string Target(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return path;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (ec)
        error = "cannot follow " + PathText(path) + ": " + ec.message() + "; nothing changed";
    return ec ? std::string() : target.string();
}

std::string FolderOf(const std::string& target) {
    const fs::path folder = fs::path(target).parent_path();
    return folder.empty() ? "." : folder.string();
}

// The copy's name: one per file, so that a run killed on the way leaves at most this one behind.
std::string CopyOf(const std::string& target) {
    const fs::path p = target;
    return (p.parent_path() / ("." + p.filename().string() + ".tmp")).string();
}

std::string ReplaceError(const std::string& path, const FileFacts& old, const ReplaceFailure& failure) {
    const std::string shown = PathText(path);
    switch (failure.step) {
    case ReplaceStep::Owner:
        return "cannot keep the owner of " + shown + " (user " + std::to_string(old.owner) + ", group " +
               std::to_string(old.group) + "): " + failure.reason + "; nothing changed";
    case ReplaceStep::Mode:
        return "cannot keep the permissions of " + shown + ": " + failure.reason + "; nothing changed";
    case ReplaceStep::Rename:
        return "cannot replace " + shown + ": " + failure.reason + "; nothing changed";
    default:
        return "cannot write the file beside " + shown + ": " + failure.reason + "; nothing changed";
    }
}
} // namespace

AddressFileEdit EditFileLocked(const std::string& path, const BytesEdit& edit) {
    std::string error;
    const std::string target = Target(path, error);
    if (target.empty())
        return Refuse(error);
    CFolderLock lock;
    switch (lock.Lock(FolderOf(target), kEditLockWait, error)) {
    case CFolderLock::Result::Busy:
        return Refuse(PathText(path) + " is being edited by another program; nothing changed");
    case CFolderLock::Result::Failed:
        return Refuse("cannot lock the folder of " + PathText(path) + ": " + error + "; nothing changed");
    case CFolderLock::Result::Locked:
        break;
    }
    const std::string copy = CopyOf(target);
    RemoveLeftover(copy);

    FileFacts old;
    if (!LookAtFile(target, old, error))
        return Refuse("cannot look at " + PathText(path) + ": " + error + "; nothing changed");
    if (old.exists && !old.regular)
        return Refuse(PathText(path) + " is not a regular file; nothing changed");
    if (old.links > 1)
        return Refuse(PathText(path) + " has " + std::to_string(old.links) +
                      " hard links, which replacing it would part; nothing changed");
    std::string bytes;
    if (old.exists && !ReadAddressFile(target, bytes, error))
        return Refuse(error + "; nothing changed");

    AddressFileEdit done = edit(bytes, old.exists);
    if (!done.ok)
        return done;
    ReplaceFailure failure;
    if (!ReplaceFile(target, copy, done.bytes, old, failure)) {
        done.ok = false;
        done.error = ReplaceError(path, old, failure);
    }
    return done;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    const AddressFileEdit done = EditFileLocked(path, [&bytes](const std::string&, bool) {
        AddressFileEdit whole;
        whole.ok = true;
        whole.bytes = bytes;
        return whole;
    });
    error = done.error;
    return done.ok;
}
