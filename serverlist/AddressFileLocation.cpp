#include "serverlist/AddressFileLocation.h"

#include <cstdlib>

#include "serverlist/AddressFile.h"

std::vector<std::string> AddressFileCandidates(const char* xdgConfigHome, const char* home) {
    std::vector<std::string> files{kAddressFileName};
    // The base directory rules: a relative or empty XDG_CONFIG_HOME is to be ignored.
    std::string config;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        config = xdgConfigHome;
    else if (home && home[0] == '/')
        config = std::string(home) + "/.config";
    if (!config.empty())
        files.push_back(config + "/pitlark/" + kAddressFileName);
    return files;
}

std::vector<std::string> AddressFileCandidates() {
    return AddressFileCandidates(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string NewAddressFilePlace() {
    return AddressFileCandidates().back();
}
