#include "exporter/ListTargets.h"

#include "serverlist/AddressFileAccess.h"
#include "serverlist/ListServers.h"

std::string DescriptionLabel(const std::string& description) {
    const size_t digits = description.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || description[digits] != '=')
        return description;
    return description.substr(digits + 1);
}

bool CListTargets::Read(std::vector<KnownTarget>& targets, std::string& error) {
    targets.clear();
    const std::optional<std::string> path = ChooseAddressFile(m_file, false);
    if (!path)
        return true;
    std::string bytes;
    bool missing = false;
    if (!ReadAddressFile(*path, bytes, error, &missing))
        return !m_file && missing;
    for (const Server& s : ServersFromFile(bytes)) {
        // An entry without a usable address cannot be probed; `pitlark-cli list` says why.
        if (!s.usable)
            continue;
        std::optional<std::string> description;
        if (s.description)
            description = DescriptionLabel(*s.description);
        targets.push_back({s.address, s.endpoint, s.entry, description});
    }
    return true;
}
