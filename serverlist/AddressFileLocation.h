#pragma once
// Where the address list lives: "address.ini" in the working directory, else the user's own copy
// under the XDG configuration folder. Pure: the caller passes the environment's values.
#include <string>
#include <vector>

// The files to try, in order. The second is left out when neither variable gives an absolute folder.
std::vector<std::string> AddressFileCandidates(const char* xdgConfigHome, const char* home);

// The same for this process's environment.
std::vector<std::string> AddressFileCandidates();

// Where a new list belongs when there is none: the user's own copy, or the working directory's
// file when no configuration folder can be told.
std::string NewAddressFilePlace();
