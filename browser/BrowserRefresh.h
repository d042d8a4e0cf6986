#pragma once
// A refresh: one pass of the engine over the rows' servers on the browser's worker, each result
// waiting for the window thread as it comes in.
#include <vector>

#include "browser/EngineWorker.h"
#include "sweep/Sweep.h"

// A refresh's end tells nothing beyond its results.
struct RefreshEnd {};

class BrowserRefresh : public EngineWorker<SweepResult, RefreshEnd> {
public:
    using EngineWorker::EngineWorker;
    // Cancels the running refresh, if any, then queries targets; when the engine cannot start,
    // every target gets a result that says why.
    void Start(std::vector<Endpoint> targets, const SweepOptions& options);
};
