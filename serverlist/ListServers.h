#pragma once
// The servers a pass goes over: from the command line, standard input, or the address file in
// entry order, each with what the output says about where it came from.
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "sweep/Endpoint.h"

struct Server {
    std::string address; // as given, or as the entry gives it
    std::optional<int> entry;
    std::optional<std::string> description; // the entry's description window, trailing blanks cut
    bool usable = true;                     // false: a file entry that gives no usable address
    std::string badReason;
    Endpoint endpoint;
};

// ADDRESS arguments, "-" reading one address a line from in. False with one line naming the first
// that does not parse or resolve: then none is used.
bool ServersFromArguments(const std::vector<std::string>& args, std::istream& in,
                          std::vector<Server>& servers, std::string& error);

// The entries the window lists from the file's bytes, in entry order, each address converted as
// the window converts it.
std::vector<Server> ServersFromFile(const std::string& bytes);
