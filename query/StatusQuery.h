#pragma once
// The status query: one datagram "anyt" to UDP port 6971 of a game server, one reply back.
#include "platform/core/CString.h"
#include "platform/windowing/CWnd.h"

// The result when no server answered; the one signal of it.
inline constexpr const char* kNoReplyText = "NULL";
inline constexpr WORD kStatusQueryPort = 6971;
inline constexpr int kReplyBufferSize = 1024;
inline constexpr int kSendWaitSeconds = 2;
// The query sends the first four bytes of this text.
inline constexpr const char* kStatusQueryText = "anything_1_byte_or_more";
inline constexpr int kStatusQueryLength = 4;

// Shows "Looking for KRL Server at: <address>" in statusLine, sends the query and waits up to
// timeoutSeconds for the reply from that address. Returns the reply up to its first zero byte, or
// "NULL" when nothing came in time, the datagram was empty, came from another address, or the host
// refused the port. Socket failures are thrown as CBlockingSocketException; the socket is
// released on every way out.
CString SendStatusQuery(const CString& address, int timeoutSeconds, CWnd& statusLine);
