#pragma once
// The servers the exporter probes on request: the address list's entries, the --target options and
// the lines of --targets-file. Only these are probed unless any target is allowed, so the exporter
// cannot be made to send queries to addresses its operator never named.
#include <optional>
#include <string>
#include <vector>

#include "protocol/Endpoint.h"

struct KnownTarget {
    std::string address; // as given, or as the list's entry gives it (the list's bytes)
    Endpoint endpoint;
    std::optional<int> entry;               // list entries only
    std::optional<std::string> description; // list entries only, the list's bytes
};

// Where targets that may change between scrapes come from (the address list, re-read each time).
class ITargetSource {
public:
    virtual ~ITargetSource() = default;
    // The targets as of now; false with a reason when they cannot be read. No list is no error.
    virtual bool Read(std::vector<KnownTarget>& targets, std::string& error) = 0;
};

// "a.b.c.d" or "[v6]", each with an optional ":PORT": an address, never a name to look up.
bool ParseTargetAddress(const std::string& text, Endpoint& endpoint, std::string& error);

// One address a line; blank lines and lines starting with '#' are skipped, and blanks around an
// address are cut. False with a reason naming origin and the line of the first that is no address.
bool ParseTargetLines(const std::string& text, const std::string& origin, std::vector<KnownTarget>& targets,
                      std::string& error);

// first, then the ones of more that name an endpoint not seen yet: one series per server.
void AppendNewTargets(std::vector<KnownTarget>& first, const std::vector<KnownTarget>& more);
