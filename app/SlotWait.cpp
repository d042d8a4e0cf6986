#include "app/SlotWait.h"

#include <algorithm>

#include "platform/windowing/PumpMessage.h"

namespace {
// The longest the window goes without dispatching while an entry waits out its slot.
constexpr std::uint64_t kDispatchPeriodMs = 100;
// How long one look at the socket lasts while a reply is awaited; the dispatch after it keeps the
// window within the period above.
constexpr std::uint64_t kReplyLookMs = 50;
} // namespace

void WaitOutSlot(std::uint64_t end, const std::function<bool()>& stop) {
    while (!stop()) {
        const std::uint64_t now = PumpTickCount();
        if (now >= end)
            return;
        PumpOneMessageWithin(static_cast<UINT>(std::min(kDispatchPeriodMs, end - now)));
    }
}

bool WaitForReply(int timeoutSeconds, const std::function<bool(UINT ms)>& readable,
                  const std::function<bool()>& stop) {
    const std::uint64_t total = static_cast<std::uint64_t>(std::max(0, timeoutSeconds)) * 1000;
    const std::uint64_t end = PumpTickCount() + total;
    // The looks at the socket bound the wait too, for a toolkit whose clock stands still meanwhile.
    std::uint64_t looked = 0;
    for (;;) {
        if (stop())
            return false;
        const std::uint64_t now = PumpTickCount();
        if (now >= end || looked >= total)
            return readable(0);
        const std::uint64_t look = std::min({kReplyLookMs, end - now, total - looked});
        if (readable(static_cast<UINT>(look)))
            return true;
        looked += look;
        PumpOneMessage();
    }
}
