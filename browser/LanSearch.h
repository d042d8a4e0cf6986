#pragma once
// "Find on LAN": one discovery pass of the engine on the browser's worker, each server it finds
// waiting for the window thread as it answers, the pass's outcome at its end.
#include "browser/EngineWorker.h"
#include "sweep/Discovery.h"

class LanSearch : public EngineWorker<DiscoveredServer, DiscoveryOutcome> {
public:
    using EngineWorker::EngineWorker;
    // Cancels the running search, if any, then starts one; an engine that cannot start ends it as
    // refused, saying why.
    void Start(const DiscoveryOptions& options);
};
