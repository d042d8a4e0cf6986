#include "exporter/ListTargets.h"

#include "serverlist/AddressFileAccess.h"
#include "serverlist/ListServers.h"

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
        targets.push_back({s.address, s.endpoint, s.entry, s.description});
    }
    return true;
}
