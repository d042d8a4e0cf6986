#pragma once
// The servers a pass goes over: from the command line, standard input, or the address file in
// entry order, each with what the output says about where it came from.
#include <chrono>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "protocol/Endpoint.h"

struct Server {
    std::string address; // as given, or as the entry gives it
    std::optional<int> entry;
    std::optional<std::string> description; // the entry's description window, trailing blanks cut
    bool usable = true;                     // false: no usable address, for badReason
    std::string badReason;
    Endpoint endpoint;
    std::string lookupName; // a list entry's host name, for ResolveListedNames
};

// The longest line of addresses standard input may hold.
constexpr size_t kLongestInputLine = 4096;

// The next line of in, without its line feed; false at the end, or (with error set, the rest of
// the line unread) at a line longer than kLongestInputLine, which is never held whole.
bool NextInputLine(std::istream& in, std::string& line, std::string& error);

// ADDRESS arguments, "-" reading one address a line from in (blank lines and lines whose first
// non-blank character is "#" skipped), in their order. One that does not
// parse, or a host name that does not resolve within lookupBound (all are looked up at once), is
// a server that is not usable, with the reason. False with error set when a line of in is too long:
// then none is used.
bool ServersFromArguments(const std::vector<std::string>& args, std::istream& in,
                          std::chrono::milliseconds lookupBound, std::vector<Server>& servers,
                          std::string& error);

// Why the window and the query cannot use the address an entry gives, in the words every front end
// shows beside the entry; empty when they can (a host name can, once it resolves).
std::string EntryAddressProblem(const std::string& address);

// The entries the window lists from the file's bytes, in entry order, each address read by the
// window's rule: a dotted address or a host name, each with an optional ":PORT". A host name is
// not looked up here (the bytes alone give the list): its server waits for ResolveListedNames.
std::vector<Server> ServersFromFile(const std::string& bytes);

// Looks up the host names of list entries, all at once within lookupBound; each that resolves
// makes its server usable, each that does not gives the reason.
void ResolveListedNames(std::vector<Server>& servers, std::chrono::milliseconds lookupBound);
