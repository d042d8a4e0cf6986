#pragma once
// The list's edits as values: an entry added (the lowest free one or a given one) or removed, with
// every check that the window reads the file back as exactly that, and the atomic write. Prints
// nothing: each front end words the outcome in its own lines, boxes and exit codes.
#include <optional>
#include <string>

#include "serverlist/AddressFileWriter.h"

struct ListEdit {
    enum class Kind { Add, Remove };
    Kind kind = Kind::Add;
    bool done = false;
    int entry = -1;                      // the entry added or removed
    int line = 0;                        // its line, 1-based: in the new file (add) or the old one (remove)
    std::string path;                    // the file edited
    bool created = false;                // add: the file, and the folders it needed, are new
    std::string reason;                  // when not done: one line naming what is wrong, inputs escaped
    bool changedSinceRead = false;       // a remove refused because the entry no longer holds what was seen
    EditField refused = EditField::None; // an add refused for its address or its description
};

// Each edit holds the folder's lock from its read to its rename, so that concurrent editors (other
// processes, browsers) never lose one another's edits or give one entry number twice.

// Adds address with description (UTF-8 text) to the file at path, creating it (and its folder,
// private to the user) when it does not exist; no entry takes the lowest free one.
// With cutToFit, a description longer than its entry has room for is cut to fit, once the entry
// is known under the lock.
ListEdit AddListEntry(const std::string& path, const std::string& address, const std::string& description,
                      std::optional<int> entry = std::nullopt, bool cutToFit = false);
// Takes entry out of the file at path; renumbers nothing. With seen (the address the user saw for
// it), only while the entry still gives that address: otherwise nothing changes and the reason
// says what it holds now.
ListEdit RemoveListEntry(const std::string& path, int entry,
                         const std::optional<std::string>& seen = std::nullopt);

// What a done edit did: "added entry 6 at line 8 of PATH", "created PATH with entry 0 at line 2",
// "removed entry 3 (line 5) from PATH".
std::string DoneText(const ListEdit& edit);
