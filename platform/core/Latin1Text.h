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
