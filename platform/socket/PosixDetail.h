#pragma once
// Helpers of the socket layer's POSIX side, for its files that include the POSIX socket headers
// (never together with Winsock.h).
#include <netinet/in.h>
#include <string>

#include "platform/socket/PosixSockets.h"

namespace posix_net {

// The Winsock number for an errno value; WSAEINVAL for one without a counterpart.
int WinsockCode(int errnoValue);
// Leave code as the thread's last error; -1.
int Fail(int winsockCode);
int FailErrno();
sockaddr_in ToSockaddr(const Ipv4& address);
// The layer's MSG_ flags as the system's; -1 (WSAEOPNOTSUPP) for flags it does not know.
int SystemFlags(int flags, int& systemFlags);

} // namespace posix_net
