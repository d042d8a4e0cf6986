#pragma once
// The status query: one datagram "anyt" to UDP port 6971 of a game server, one reply back.
#include <functional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "protocol/StatusDatagram.h"

inline constexpr int kSendWaitSeconds = 2;

// How a query waits for its reply when the caller must stay responsive meanwhile: readable(ms)
// waits up to ms for the reply and says whether it is there. Returns true when it is, false when
// the wait ended without it (the timeout passed, or the caller gave up).
using ReplyWait = std::function<bool(int timeoutSeconds, const std::function<bool(UINT ms)>& readable)>;
// Where the query's status text goes (the window's status line).
using StatusText = std::function<void(const CString& text)>;

// Sends the query to address, which must pass ResolveServerAddress (a host name is looked up,
// for at most timeoutSeconds, through wait when it is set; a ":PORT" replaces 6971); otherwise
// CServerAddressException is thrown and nothing is sent. A wait that gives up during the lookup
// gives "NULL" with nothing sent. Then shows "Looking for KRL Server at: <address>" through status and
// waits up to timeoutSeconds for the reply from that address, in one blocking wait or through
// wait. Returns the reply up to its first zero byte, or "NULL" when nothing came in time, the
// datagram was empty, came from another address, or the host refused the port. Socket failures
// are thrown as CBlockingSocketException; the socket is released on every way out.
CString SendStatusQuery(const CString& address, int timeoutSeconds, const StatusText& status,
                        const ReplyWait& wait = {});
