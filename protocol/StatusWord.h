#pragma once
// The words every front end shows for a result's status.

// How a server answered a query, whichever front end asked.
enum class SweepStatus { Up, Silent, Refused, Unreachable, Error };

// "up", "silent", "refused", "unreachable", "error".
const char* StatusWord(SweepStatus status);
// The status of a server that gives no usable address.
inline constexpr const char* kBadAddressWord = "bad-address";
