#pragma once
// Which address file is read or edited, and reading it: whole for the command and the edits, or
// its first bytes as the window lists from them.
#include <optional>
#include <string>

#include "platform/core/CString.h"

// The file given, else the first of the places the window looks in that opens; without one that
// opens, nothing (forWriting: the last place, the configuration folder's, where a new file is made).
std::optional<std::string> ChooseAddressFile(const std::optional<std::string>& given, bool forWriting);
// The places looked in, for messages, each escaped: "/home/u/address.ini,
// /home/u/.config/pitlark/address.ini".
std::string AddressFilePlaces();

// The whole file; false with one line naming the file (escaped) and what failed. missing tells a file that
// does not exist from one that cannot be read.
bool ReadAddressFile(const std::string& path, std::string& bytes, std::string& error,
                     bool* missing = nullptr);

// The text the window lists from: the first bytes of the first place that opens, cut as the reader
// cuts them. Nothing when none opens; a file that opens but fails while being read (an I/O error)
// counts as one that does not open.
std::optional<CString> ReadAddressListText();
