#include "polling/SlotWait.h"

#include <algorithm>

#include "platform/windowing/PumpMessage.h"

namespace {
// The longest the window goes without dispatching while an entry waits out its slot.
constexpr std::uint64_t kDispatchPeriodMs = 100;
}  // namespace

void WaitOutSlot(std::uint64_t end, const std::function<bool()>& stop) {
    while (!stop()) {
        const std::uint64_t now = PumpTickCount();
        if (now >= end) return;
        PumpOneMessageWithin(static_cast<UINT>(std::min(kDispatchPeriodMs, end - now)));
    }
}
