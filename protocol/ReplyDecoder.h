#pragma once
// The status reply's rules: which fields it carries and how each becomes the text of a result field.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/CString.h"

enum class ReplyField { Host, Track, Players, RaceType, Session, TimeLeft };

// Only this many characters of a reply, its appended separator counted, are examined.
inline constexpr int kReplyWindow = 150;
inline constexpr char kFieldSeparator = '\x01';

// Calls show once for each result field whose reply field has ended within the window, in reply
// order, with the field's result text (empty when the rule gives nothing).
void DecodeReplyFields(const CString& reply, const std::function<void(ReplyField, const CString&)>& show);

// The six result texts, indexed by ReplyField, as the window shows them after decoding the reply:
// empty for a field that has not ended within the window.
using ReplyTexts = std::array<CString, 6>;

// What the players and time-left fields say as numbers, for the front ends that count: none where
// the field has not ended within the window or its text gives no number.
struct ReplyNumbers {
    std::optional<long long> players, maxPlayers, timeLeftSeconds;
};
struct DecodedReply {
    ReplyTexts texts;
    ReplyNumbers numbers;
};
// The texts and the numbers of one reply, from one pass over its fields.
DecodedReply DecodeReply(const CString& reply);

struct PlayerCounts {
    std::optional<long long> players, maxPlayers;
};
// "n/m" gives both, "n" the players alone; anything else gives neither.
PlayerCounts ParsePlayers(const std::string& text);

// The reply's fields as the decoder splits them: at each separator, the last one ending at the end
// of the text. With a limit, only fields that end within the first limit characters (the appended
// separator counted), as the decoder sees them; without one, every field.
std::vector<CString> SplitReplyFields(const CString& reply, int limit = -1);

// Reads text as the C library's atoi does (blanks, a sign, digits up to the first non-digit; 0 when
// none), saturating at the 32-bit range instead of overflowing.
int ReadDecimal(const CString& text);

// The race type table; empty for a number outside it.
CString RaceTypeText(int number);
// "Practice" for exactly "y", "Choosing Track" for exactly "n", else empty.
CString SessionText(const CString& flag);
// The first character stands for '0'; the rest is seconds, shown in whole minutes.
CString TimeLeftText(const CString& field);
