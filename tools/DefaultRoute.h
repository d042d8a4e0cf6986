#pragma once
// Whether this network namespace has a default route: the stand-in server listens on every
// address only where it cannot be reached from beyond the links of a test.
#include <string>

// The kernel's IPv4 table (/proc/net/route) or IPv6 table (/proc/net/ipv6_route): true when a
// route that is up and no rejection leads to every destination.
bool Ipv4TableHasDefaultRoute(const std::string& table);
bool Ipv6TableHasDefaultRoute(const std::string& table);

// Reads both tables of the namespace this process is in. Empty when there is no default route;
// else the reason to refuse, naming the route or the table that could not be read.
std::string DefaultRouteReason();
