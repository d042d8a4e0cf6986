#pragma once
// The one writer of the address file: adds and removes entry lines in the exact layout the reader
// takes them from, keeps every other byte, and replaces the file atomically.
#include <chrono>
#include <functional>
#include <string>

#include "platform/core/CString.h"

// The header a new file starts with.
inline constexpr const char* kNewAddressFileHeader = "; KRL Pitlark server list";

// The input an edit was refused for, so that a dialog can put the focus there.
enum class EditField { None, Address, Description };

struct AddressFileEdit {
    bool ok = false;
    std::string bytes; // the whole new file
    int entry = -1;    // the entry added or removed
    int line = 0;      // its line, 1-based, in the new file (add) or the old one (remove)
    std::string error; // one line naming what is wrong, when not ok
    EditField refused = EditField::None;
};

// The line of entry n: the key, 13 characters, the address in its 17-character window, the gap of
// the layout, then "n=" and the description in the 20-character window, blank-padded.
std::string EntryLine(int n, const std::string& address, const std::string& description, bool longLayout,
                      const std::string& lineBreak);

// The characters a description may have for entry n, with the "n=" the address rule needs in front.
int DescriptionRoom(int n);

// The entry an add without one takes: the lowest whose key the file does not hold; -1 when full.
int LowestFreeEntry(const std::string& fileBytes, bool exists);

// Adds an entry to the file's bytes (exists false: a new file). entry -1 takes the lowest free one.
// Refuses, with nothing changed, whatever the reader would not read back as exactly this entry
// with every other entry as it was.
AddressFileEdit AddAddressEntry(const std::string& fileBytes, bool exists, const std::string& address,
                                const std::string& description, int entry = -1);

// Takes out the line of entry n's key; renumbers nothing. Refuses when the key is not in the text
// or when taking the line out would change what the reader makes of another entry.
AddressFileEdit RemoveAddressEntry(const std::string& fileBytes, int entry);

// The longest an edit waits for another editor of the same folder to finish.
inline constexpr std::chrono::milliseconds kEditLockWait{3000};

// One edit of the file at path, whole: the folder's lock is taken (waiting at most kEditLockWait),
// a copy an earlier editor left behind is removed, the file's bytes (empty, exists false, when it
// is missing) go to edit, and what it gives back replaces the file before the lock goes. Refused,
// with nothing changed, where the path is not a regular file, has more than one hard link, or its
// owner cannot be kept. edit's own refusal comes back as it gave it; the others name the path.
using BytesEdit = std::function<AddressFileEdit(const std::string& bytes, bool exists)>;
AddressFileEdit EditFileLocked(const std::string& path, const BytesEdit& edit);

// Replaces path with bytes, under the lock: as EditFileLocked with an edit that gives bytes.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
