#pragma once
// Waiting out an entry's query-timeout slot while the window stays alive.
#include <cstdint>
#include <functional>

// Dispatches events, at most 100 ms apart, until the tick count reaches end or stop() says the run
// is over.
void WaitOutSlot(std::uint64_t end, const std::function<bool()>& stop);
