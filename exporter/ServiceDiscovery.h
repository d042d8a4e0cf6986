#pragma once
// The known targets in Prometheus' HTTP service-discovery format: a JSON array with one target
// group per server, its target "IP:PORT" and, where the list gives them, the labels entry and
// description.
#include <string>
#include <vector>

#include "exporter/KnownTargets.h"

std::string RenderServiceDiscovery(const std::vector<KnownTarget>& targets);
