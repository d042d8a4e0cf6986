#pragma once
// Bytes from replies and files made fit for output: read as Latin-1, written as UTF-8, with
// control characters escaped so that no reply can move the cursor or break a line.
#include <string>

// Each byte as the Latin-1 character of that number, in UTF-8.
std::string Latin1ToUtf8(const std::string& bytes);
// Text from the command line or a window (UTF-8) as the Latin-1 bytes the window shows; false with
// a reason for text that is not UTF-8 or holds a character beyond Latin-1.
bool Utf8ToLatin1(const std::string& text, std::string& bytes, std::string& error);
// Latin-1 to UTF-8, with C0 controls, DEL and the C1 range written as \xHH.
std::string PlainText(const std::string& bytes);

// UTF-8 text with the same controls written as \xHH, every other character whole; a byte that
// is not part of a UTF-8 sequence is written as \xHH too.
std::string EscapedText(const std::string& text);
// The columns a terminal gives UTF-8 text without controls: one a character.
size_t ShownWidth(const std::string& text);

// How much of an input a message quotes; a path may be longer, but is bounded too.
inline constexpr size_t kQuotedInputLimit = 80;
inline constexpr size_t kShownPathLimit = 4096;
// The first limit characters of bytes, the last three of them "..." when bytes is longer.
std::string CutText(const std::string& bytes, size_t limit = kQuotedInputLimit);
// Every input or path a message holds goes through this: cut to limit characters, then PlainText.
std::string MessageText(const std::string& bytes, size_t limit = kQuotedInputLimit);
// An input as a message quotes it.
inline std::string QuotedText(const std::string& input) {
    return "\"" + MessageText(input) + "\"";
}
// A path as a message names it.
inline std::string PathText(const std::string& path) {
    return MessageText(path, kShownPathLimit);
}
