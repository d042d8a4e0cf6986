#pragma once
// Which address file a command works on, and reading it whole.
#include <optional>
#include <string>

// The file given, else the first of the places the window looks in that opens; without one that
// opens, nothing (forWriting: the first place, where a new file is made).
std::optional<std::string> ChooseAddressFile(const std::optional<std::string>& given, bool forWriting);
// The places looked in, for messages: "address.ini, /home/u/.config/pitlark/address.ini".
std::string AddressFilePlaces();

// The whole file; false with one line naming the file and what failed. missing tells a file that
// does not exist from one that cannot be read.
bool ReadAddressFile(const std::string& path, std::string& bytes, std::string& error,
                     bool* missing = nullptr);
