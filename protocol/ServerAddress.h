#pragma once
// The addresses the window queries: a dotted IPv4 address or a host name, each with an optional
// ":PORT", read by the command's own rule and with its words. IPv6 is refused (the window's socket
// layer speaks IPv4 only), and so are the broadcast and the "any" address, so that a status query
// never goes to every host at once.
#include <chrono>
#include <functional>
#include <string>

#include "platform/core/Translation.h"
#include "protocol/Endpoint.h"

// The first line of what the window says about such a text.
inline constexpr const char* kNotServerAddressText = PITLARK_TEXT("Window", "Not a server address");

// Checks the form only; false with the reason (host names are not looked up).
bool ParseServerAddress(const std::string& text, AddressText& out, std::string& reason);

// How a caller that must stay responsive waits for a host name's lookup: it calls done(ms), which
// waits up to ms for the lookup and says whether it has ended, until it has (true) or the caller
// gives up (false).
using LookupWait = std::function<bool(const std::function<bool(unsigned ms)>& done)>;

enum class AddressResolution { Resolved, NotAnAddress, Abandoned };

// Checks the form and resolves a host name to its first IPv4 address, the lookup taking at most
// lookupBound; through wait when it is set. NotAnAddress with the reason; Resolved with an IPv4
// endpoint and the text's port in out; Abandoned when wait gave up first.
AddressResolution ResolveServerAddress(const std::string& text, std::chrono::milliseconds lookupBound,
                                       Endpoint& out, std::string& reason, const LookupWait& wait = {});

// The host part of a text that passes ParseServerAddress (the echo has no port); the text itself
// otherwise.
std::string ServerHostPart(const std::string& text);
