#pragma once
// The servers a pass goes over: from the command line, standard input, or the address file in
// entry order, each with what the output says about where it came from.
#include <chrono>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "sweep/Endpoint.h"

struct Server {
    std::string address; // as given, or as the entry gives it
    std::optional<int> entry;
    std::optional<std::string> description; // the entry's description window, trailing blanks cut
    bool usable = true;                     // false: no usable address, for badReason
    std::string badReason;
    Endpoint endpoint;
};

// ADDRESS arguments, "-" reading one address a line from in, in their order. One that does not
// parse, or a host name that does not resolve within lookupBound (all are looked up at once), is
// a server that is not usable, with the reason.
std::vector<Server> ServersFromArguments(const std::vector<std::string>& args, std::istream& in,
                                         std::chrono::milliseconds lookupBound);

// The entries the window lists from the file's bytes, in entry order, each address converted as
// the window converts it.
std::vector<Server> ServersFromFile(const std::string& bytes);
