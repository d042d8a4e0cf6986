// The run's wait for a reply on its own, on scripted time: how often it dispatches, and what ends it.
#include <gtest/gtest.h>

#include "app/SlotWait.h"
#include "platform/scripted/ScriptedToolkit.h"

namespace {

struct Looks {
    std::vector<UINT> ms;
    int answerAt = -1;   // the look at which the reply is there; -1 for never
    bool advance = true; // whether the clock moves on during a look, as it does in a real wait
};

bool Look(ScriptedToolkit& toolkit, Looks& looks, UINT ms) {
    looks.ms.push_back(ms);
    if (looks.advance)
        toolkit.AdvanceClock(ms);
    return static_cast<int>(looks.ms.size()) - 1 == looks.answerAt;
}

TEST(WaitForReply, DispatchesBetweenLooksUntilTheReplyTheTimeoutOrTheStop) {
    struct Case {
        const char* name;
        int answerAt;
        bool advance;
        int stopAtMs; // when the run is told to stop (a press dispatched); -1: never
        bool replied;
        size_t looks;
    };
    const Case cases[] = {
        {"silent: the whole timeout in 50 ms looks, then one last look", -1, true, -1, false, 121},
        {"a reply at the fourth look", 3, true, -1, true, 4},
        {"stopped at 260 ms", -1, true, 260, false, 6},
        {"a clock that stands still: the looks bound it", -1, false, -1, false, 121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedToolkit toolkit;
        Looks looks;
        looks.answerAt = c.answerAt;
        looks.advance = c.advance;
        auto stop = [&] {
            return c.stopAtMs >= 0 && toolkit.TickCount() >= static_cast<std::uint64_t>(c.stopAtMs);
        };
        const bool replied = WaitForReply(
            6, [&](UINT ms) { return Look(toolkit, looks, ms); }, stop);
        EXPECT_EQ(replied, c.replied);
        EXPECT_EQ(looks.ms.size(), c.looks);
        for (size_t i = 0; i + 1 < looks.ms.size(); ++i)
            EXPECT_EQ(looks.ms[i], 50u) << i;
        // One dispatch after every look that found nothing, but the last.
        const int pumps = toolkit.EmptyPumps() + toolkit.PumpedEvents();
        EXPECT_EQ(pumps, static_cast<int>(c.stopAtMs >= 0 ? c.looks : c.looks - 1));
    }
}

} // namespace
