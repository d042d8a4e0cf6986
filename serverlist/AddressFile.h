#pragma once
// The address file's rules: which bytes count, where each entry's address and description lie,
// and how an address is taken back out of an entry's text.
#include <array>
#include <string>

#include "platform/core/CString.h"

inline constexpr const char* kAddressFileName = "address.ini";
constexpr int kAddressFileLimit = 4096;
constexpr int kEntryKeyCount = 20;
constexpr int kAddressWindow = 17;
constexpr int kDescriptionWindow = 20;
constexpr int kShortGap = 36; // characters between the two windows without "index"
constexpr int kLongGap = 109; // and with it

using EntryStrings = std::array<CString, kEntryKeyCount>;

// The file's text: at most the first 4096 bytes, ending at the first zero byte.
CString AddressTextFromBytes(const char* bytes, int count);

// What the reader makes of one key, and why it gives no entry when it does not.
enum class EntryVerdict {
    Listed,          // the window lists it
    KeyNotFound,     // the key's text is nowhere in the file
    KeyBeyondText,   // the key lies in the file but beyond the text (4096 bytes, or a zero byte)
    AddressNotDigit, // the trimmed address window does not start with a digit
};

struct EntryExplanation {
    int number = 0;
    int keyPosition = -1;         // position in the text; -1 when not found there
    int filePosition = -1;        // for KeyBeyondText: where the key lies in the whole file
    bool insideLongerKey = false; // "entry1" found as the start of "entry10" ... "entry19"
    int addressStart = 0;         // first position of the address window
    int descriptionStart = 0;     // first position of the description window
    CString addressWindow;        // the windows' characters as they stand, fewer past the text's end
    CString descriptionWindow;
    CString entry; // the entry string; empty unless Listed
    EntryVerdict verdict = EntryVerdict::KeyNotFound;
};

struct AddressTextExplanation {
    int indexPosition = -1; // where "index" puts the long layout in force; -1: short layout
    std::array<EntryExplanation, kEntryKeyCount> entries;
};

// The reader's rules with their reasons. fileBytes, when given, is the whole file, so that a key
// beyond the text can be told from one that is not there at all.
AddressTextExplanation ExplainAddressText(const CString& text, const std::string& fileBytes = {});

// A description window as a person reads it: up to its first line break (a window that runs past
// its line holds the next line's characters too), trailing whitespace removed.
CString DescriptionText(const CString& window);

// The key of entry n: "entry0" ... "entry19".
CString EntryKey(int n);
// The 1-based line of a position in a text, counting line feeds before it.
int LineOfPosition(const std::string& text, int position);

// Entry strings by key number ("entry0" … "entry19"); an entry not accepted stays empty.
EntryStrings ParseAddressEntries(const CString& text);

// The text before the first "=", less its last two characters, trailing whitespace removed.
CString AddressFromEntry(const CString& text);
