#pragma once
// A probe's whole text for servers known at once, in their order, for the exposition's tests.
#include <string>
#include <vector>

#include "exporter/Exposition.h"

struct ProbedServer {
    const KnownTarget* target = nullptr; // its labels (address, entry, description); none when null
    const SweepResult* result = nullptr;
};

inline std::string RenderProbe(const std::vector<ProbedServer>& servers, double probeSeconds) {
    CProbeExposition exposition(servers.size());
    for (const ProbedServer& s : servers)
        exposition.Add(s.target, *s.result);
    return exposition.Text(probeSeconds);
}
