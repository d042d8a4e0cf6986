#pragma once
// The status query: one datagram "anyt" to UDP port 6971 of a game server, one reply back.
#include "platform/core/CString.h"
#include "platform/windowing/CWnd.h"
#include "query/StatusDatagram.h"

inline constexpr int kSendWaitSeconds = 2;

// Shows "Looking for KRL Server at: <address>" in statusLine, sends the query and waits up to
// timeoutSeconds for the reply from that address. Returns the reply up to its first zero byte, or
// "NULL" when nothing came in time, the datagram was empty, came from another address, or the host
// refused the port. Socket failures are thrown as CBlockingSocketException; the socket is
// released on every way out.
CString SendStatusQuery(const CString& address, int timeoutSeconds, CWnd& statusLine);
