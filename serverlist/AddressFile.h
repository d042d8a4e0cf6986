#pragma once
// The address file's rules: which bytes count, where each entry's address and description lie,
// and how an address is taken back out of an entry's text.
#include <array>

#include "platform/core/CString.h"

inline constexpr const char* kAddressFileName = "address.ini";
constexpr int kAddressFileLimit = 4096;
constexpr int kEntryKeyCount = 20;

using EntryStrings = std::array<CString, kEntryKeyCount>;

// The file's text: at most the first 4096 bytes, ending at the first zero byte.
CString AddressTextFromBytes(const char* bytes, int count);

// Entry strings by key number ("entry0" … "entry19"); an entry not accepted stays empty.
EntryStrings ParseAddressEntries(const CString& text);

// The text before the first "=", less its last two characters, trailing whitespace removed.
CString AddressFromEntry(const CString& text);
