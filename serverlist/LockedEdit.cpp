// The writer's side that touches the file: the lock, the checks of what stands at the path, and
// the replacement.
#include <filesystem>

#include "platform/core/FileReplace.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Translation.h"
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
        error = FillText(TranslateText("Window", "cannot follow %1: %2; nothing changed"),
                         {PathText(path), ec.message()});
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
        return FillText(
            TranslateText("Window", "cannot keep the owner of %1 (user %2, group %3): %4; nothing changed"),
            {shown, std::to_string(old.owner), std::to_string(old.group), failure.reason});
    case ReplaceStep::Mode:
        return FillText(TranslateText("Window", "cannot keep the permissions of %1: %2; nothing changed"),
                        {shown, failure.reason});
    case ReplaceStep::Rename:
        return FillText(TranslateText("Window", "cannot replace %1: %2; nothing changed"),
                        {shown, failure.reason});
    default:
        return FillText(TranslateText("Window", "cannot write the file beside %1: %2; nothing changed"),
                        {shown, failure.reason});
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
        return Refuse(
            FillText(TranslateText("Window", "%1 is being edited by another program; nothing changed"),
                     {PathText(path)}));
    case CFolderLock::Result::Failed:
        return Refuse(FillText(TranslateText("Window", "cannot lock the folder of %1: %2; nothing changed"),
                               {PathText(path), error}));
    case CFolderLock::Result::Locked:
        break;
    }
    const std::string copy = CopyOf(target);
    RemoveLeftover(copy);

    FileFacts old;
    if (!LookAtFile(target, old, error))
        return Refuse(FillText(TranslateText("Window", "cannot look at %1: %2; nothing changed"),
                               {PathText(path), error}));
    if (old.exists && !old.regular)
        return Refuse(
            FillText(TranslateText("Window", "%1 is not a regular file; nothing changed"), {PathText(path)}));
    if (old.links > 1)
        return Refuse(FillText(
            TranslateText("Window", "%1 has %2 hard links, which replacing it would part; nothing changed"),
            {PathText(path), std::to_string(old.links)}));
    std::string bytes;
    if (old.exists && !ReadAddressFile(target, bytes, error))
        return Refuse(FillText(TranslateText("Window", "%1; nothing changed"), {error}));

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
