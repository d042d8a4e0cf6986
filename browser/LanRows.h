#pragma once
// The browser's rows for servers found on the LAN that the list does not hold: Entry "LAN", the
// reply's fields filled, never written to the file unless the user adds one.
#include <string>
#include <vector>

#include "browser/BrowserRow.h"
#include "sweep/Discovery.h"

inline constexpr const char* kLanEntryText = "LAN";

// The row of a found server: its IP as the address (with ":PORT" off the usual port).
BrowserRow LanRow(const DiscoveredServer& found);
// Whether a row of the list (not a LAN row) has the sender's IP; a list entry holds no port.
bool ListHolds(const std::vector<BrowserRow>& rows, const Endpoint& sender);
// The status line once a search has ended: what it found, or why it found nothing.
std::string LanNote(const DiscoveryOutcome& outcome, size_t found, size_t shown);
