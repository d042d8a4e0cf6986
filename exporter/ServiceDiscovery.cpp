/*
 * Renders known targets as the JSON that Prometheus reads for HTTP service discovery.
 */
#include "exporter/ServiceDiscovery.h"

#include <nlohmann/json.hpp>

#include "protocol/Latin1Text.h"

std::string RenderServiceDiscovery(const std::vector<KnownTarget>& targets) {
    nlohmann::json groups = nlohmann::json::array();
    for (const KnownTarget& t : targets) {
        const std::string ip = IpText(t.endpoint);
        const std::string host = t.endpoint.ipv6 ? "[" + ip + "]" : ip;
        nlohmann::json group = {{"targets", {host + ":" + std::to_string(t.endpoint.port)}},
                                {"labels", nlohmann::json::object()}};
        if (t.entry)
            group["labels"]["entry"] = std::to_string(*t.entry);
        if (t.description)
            group["labels"]["description"] = Latin1ToUtf8(*t.description);
        groups.push_back(std::move(group));
    }
    return groups.dump() + "\n";
}
