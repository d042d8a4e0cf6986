#pragma once
// The status reply's rules: which fields it carries and how each becomes the text of a result field.
#include <functional>

#include "platform/core/CString.h"

enum class ReplyField { Host, Track, Players, RaceType, Session, TimeLeft };

// Only this many characters of a reply, its appended separator counted, are examined.
inline constexpr int kReplyWindow = 150;
inline constexpr char kFieldSeparator = '\x01';

// Calls show once for each result field whose reply field has ended within the window, in reply
// order, with the field's result text (empty when the rule gives nothing).
void DecodeReplyFields(const CString& reply, const std::function<void(ReplyField, const CString&)>& show);

// Reads text as the C library's atoi does (blanks, a sign, digits up to the first non-digit; 0 when
// none), saturating at the 32-bit range instead of overflowing.
int ReadDecimal(const CString& text);

// The race type table; empty for a number outside it.
CString RaceTypeText(int number);
// "Practice" for exactly "y", "Choosing Track" for exactly "n", else empty.
CString SessionText(const CString& flag);
// The first character stands for '0'; the rest is seconds, shown in whole minutes.
CString TimeLeftText(CString field);
