#include "serverlist/AddressListEdit.h"

#include "platform/core/Latin1Text.h"
#include "platform/socket/Winsock.h"
#include "serverlist/AddressFile.h"
#include "serverlist/AddressFileAccess.h"
#include "serverlist/AddressFileWriter.h"

namespace {
ListEdit Refused(ListEdit edit, std::string reason) {
    edit.reason = std::move(reason);
    return edit;
}

// Writes the edited bytes, or says why the edit was refused.
ListEdit Apply(ListEdit edit, const AddressFileEdit& change) {
    edit.entry = change.entry;
    edit.line = change.line;
    if (!change.ok)
        return Refused(edit, PlainText(change.error) + "; " + edit.path + " is unchanged");
    std::string error;
    if (!WriteFileAtomically(edit.path, change.bytes, error))
        return Refused(edit, error);
    edit.done = true;
    return edit;
}

// The window queries what its own conversion makes of a dotted address: true for one it cannot.
bool WindowCannotQuery(const std::string& address) {
    const ws::u_long a = ws::inet_addr(address.c_str());
    return !address.empty() && address[0] >= '0' && address[0] <= '9' && address.size() <= kAddressWindow &&
           (a == ws::INADDR_NONE || a == ws::INADDR_ANY);
}
} // namespace

ListEdit AddListEntry(const std::string& path, const std::string& address, const std::string& text,
                      std::optional<int> entry) {
    ListEdit edit;
    edit.kind = ListEdit::Kind::Add;
    edit.path = path;
    edit.entry = entry.value_or(-1);
    std::string bytes, error, description;
    if (!Utf8ToLatin1(text, description, error))
        return Refused(edit, "the description " + error);
    bool missing = false;
    if (!ReadAddressFile(path, bytes, error, &missing) && !missing)
        return Refused(edit, error);
    if (WindowCannotQuery(address))
        return Refused(edit, PlainText("\"" + address + "\"") + " is not an IPv4 address the window can query");
    return Apply(edit, AddAddressEntry(bytes, !missing, address, description, edit.entry));
}

ListEdit RemoveListEntry(const std::string& path, int entry) {
    ListEdit edit;
    edit.kind = ListEdit::Kind::Remove;
    edit.path = path;
    edit.entry = entry;
    std::string bytes, error;
    if (!ReadAddressFile(path, bytes, error))
        return Refused(edit, PlainText(error));
    return Apply(edit, RemoveAddressEntry(bytes, entry));
}

std::string DoneText(const ListEdit& edit) {
    if (edit.kind == ListEdit::Kind::Add)
        return "added entry " + std::to_string(edit.entry) + " at line " + std::to_string(edit.line) + " of " +
               edit.path;
    return "removed entry " + std::to_string(edit.entry) + " (line " + std::to_string(edit.line) + ") from " +
           edit.path;
}
