#pragma once
// Dispatches at most one pending window event; returns at once when none is pending.
#include <cstdint>

#include "platform/core/WinTypes.h"

BOOL PumpOneMessage();
// Like PumpOneMessage, but waits up to maxWaitMs for an event when none is pending.
BOOL PumpOneMessageWithin(UINT maxWaitMs);
// The toolkit's steady clock in milliseconds.
std::uint64_t PumpTickCount();
