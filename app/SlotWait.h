#pragma once
// Waiting out an entry's query-timeout slot, and a query's reply, while the window stays alive.
#include <cstdint>
#include <functional>

#include "platform/core/WinTypes.h"

// Dispatches events, at most 100 ms apart, until the tick count reaches end or stop() says the run
// is over.
void WaitOutSlot(std::uint64_t end, const std::function<bool()>& stop);

// Waits up to timeoutSeconds for readable(ms) to say the reply is there, dispatching pending
// events between its waits so that no event waits longer than 100 ms. True when the reply came;
// false when the time passed or stop() said the run is over.
bool WaitForReply(int timeoutSeconds, const std::function<bool(UINT ms)>& readable,
                  const std::function<bool()>& stop);
