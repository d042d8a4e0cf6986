#pragma once
// The status query's datagrams as a game server sees them, shared by the window's query and the
// engine.
#include "platform/core/WinTypes.h"

// The result when no server answered; the one signal of it.
inline constexpr const char* kNoReplyText = "NULL";
inline constexpr WORD kStatusQueryPort = 6971;
inline constexpr int kReplyBufferSize = 1024;
// The query sends the first four bytes of this text.
inline constexpr const char* kStatusQueryText = "anything_1_byte_or_more";
inline constexpr int kStatusQueryLength = 4;
