#include "serverlist/AddressListEdit.h"

#include <filesystem>

#include "platform/core/Translation.h"
#include "protocol/Latin1Text.h"
#include "protocol/ServerAddress.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileWriter.h"

namespace {
ListEdit Refused(ListEdit edit, std::string reason, EditField field = EditField::None) {
    edit.reason = std::move(reason);
    edit.refused = field;
    return edit;
}

// The writer's refusal of the bytes, worded with the file it leaves alone.
AddressFileEdit Unchanged(AddressFileEdit change, const std::string& path) {
    if (!change.ok)
        change.error =
            FillText(TranslateText("Window", "%1; %2 is unchanged"), {change.error, PathText(path)});
    return change;
}

// Runs the edit on the file under its lock and says how it went.
ListEdit Apply(ListEdit edit, const BytesEdit& change) {
    const AddressFileEdit done = EditFileLocked(edit.path, change);
    if (done.entry >= 0)
        edit.entry = done.entry;
    edit.line = done.line;
    if (!done.ok)
        return Refused(edit, done.error, done.refused);
    edit.done = true;
    return edit;
}

// The folders a new file needs, each made private to the user as configuration folders are.
bool MakeFolders(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return true;
    if (!MakeFolders(folder.parent_path(), error))
        return false;
    const bool made = std::filesystem::create_directory(folder, ec);
    if (ec)
        return error = FillText(TranslateText("Window", "cannot make the folder %1: %2"),
                                {PathText(folder.string()), ec.message()}),
               false;
    if (made)
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    return true;
}

// The one address rule of the window and the query, so that no entry an edit writes or checks is
// later called a bad address; false with the query's own reason.
bool QueryableAddress(const std::string& address, std::string& reason) {
    AddressText parsed;
    return ParseServerAddress(address, parsed, reason);
}

// The address a person sees for entry n in the file's bytes; nothing when the window lists no entry n.
std::optional<std::string> ListedAddress(const std::string& bytes, int n) {
    const AddressTextExplanation all =
        ExplainAddressText(AddressTextFromBytes(bytes.data(), static_cast<int>(bytes.size())), bytes);
    const EntryExplanation& e = all.entries[static_cast<size_t>(n)];
    if (e.verdict != EntryVerdict::Listed)
        return std::nullopt;
    return AddressFromEntry(e.entry).str();
}
} // namespace

ListEdit AddListEntry(const std::string& path, const std::string& address, const std::string& text,
                      std::optional<int> entry, bool cutToFit) {
    ListEdit edit;
    edit.kind = ListEdit::Kind::Add;
    edit.path = path;
    edit.entry = entry.value_or(-1);
    std::string error, description;
    if (!Utf8ToLatin1(text, description, error))
        return Refused(edit, FillText(TranslateText("Window", "the description %1"), {error}),
                       EditField::Description);
    const int wanted = edit.entry;
    const auto change = [&](const std::string& bytes, bool exists) {
        std::string fitted = description;
        const int n = wanted >= 0 ? wanted : LowestFreeEntry(bytes, exists);
        if (cutToFit && n >= 0 && static_cast<int>(fitted.size()) > DescriptionRoom(n))
            fitted.resize(static_cast<size_t>(DescriptionRoom(n)));
        AddressFileEdit done = Unchanged(AddAddressEntry(bytes, exists, address, fitted, wanted), path);
        // What the window reads back may still be no address the query can use.
        if (std::string reason; done.ok && !QueryableAddress(address, reason)) {
            done.ok = false;
            done.error = reason;
            done.refused = EditField::Address;
        }
        return done;
    };
    // The lock is taken on the list's folder, so a new list's folder is made first, once the writer
    // has said it would take the entry into a new file.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
        const AddressFileEdit trial = change(std::string(), false);
        if (!trial.ok)
            return Refused(edit, trial.error, trial.refused);
        if (!MakeFolders(folder, error))
            return Refused(edit, error);
    }
    bool created = false;
    ListEdit applied = Apply(edit, [&](const std::string& bytes, bool exists) {
        created = !exists;
        return change(bytes, exists);
    });
    applied.created = applied.done && created;
    return applied;
}

ListEdit RemoveListEntry(const std::string& path, int entry, const std::optional<std::string>& seen) {
    ListEdit edit;
    edit.kind = ListEdit::Kind::Remove;
    edit.path = path;
    edit.entry = entry;
    bool changed = false;
    edit = Apply(edit, [&](const std::string& bytes, bool exists) {
        AddressFileEdit change;
        if (!exists) {
            change.error =
                FillText(TranslateText("Window", "%1 does not exist; nothing changed"), {PathText(path)});
            return change;
        }
        if (seen && entry >= 0 && entry < kEntryKeyCount) {
            const std::optional<std::string> now = ListedAddress(bytes, entry);
            if (now != seen) {
                change.error = FillText(
                    TranslateText("Window", "entry %1 changed since it was read (now %2); nothing removed"),
                    {std::to_string(entry),
                     now ? MessageText(*now) : TranslateText("Window", "not in the list")});
                changed = true;
                return change;
            }
        }
        return Unchanged(RemoveAddressEntry(bytes, entry), path);
    });
    edit.changedSinceRead = changed;
    return edit;
}

std::string DoneText(const ListEdit& edit) {
    if (edit.kind == ListEdit::Kind::Add && edit.created)
        return FillText(TranslateText("Window", "created %1 with entry %2 at line %3"),
                        {PathText(edit.path), std::to_string(edit.entry), std::to_string(edit.line)});
    if (edit.kind == ListEdit::Kind::Add)
        return FillText(TranslateText("Window", "added entry %1 at line %2 of %3"),
                        {std::to_string(edit.entry), std::to_string(edit.line), PathText(edit.path)});
    return FillText(TranslateText("Window", "removed entry %1 (line %2) from %3"),
                    {std::to_string(edit.entry), std::to_string(edit.line), PathText(edit.path)});
}
