// IntervalTimer on the engine's millisecond tick: elapsed strictly after its interval, from its
// construction or its last Restart; never while disabled; unaffected by the 32-bit tick's wrap.
#include <gtest/gtest.h>

#include "base/IntervalTimer.h"
#include "platform/loop/Time.h"

namespace {

using game::IntervalTimer;
using platform::loop::Time;

void AdvanceMs(int ms) {
    for (int i = 0; i < ms; ++i) Time::Advance(0.001);
}

class IntervalTimerTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
};

TEST_F(IntervalTimerTest, ElapsedOnlyAfterMoreThanItsInterval) {
    struct Case {
        const char* name;
        double startSeconds;  // the tick when the timer is made
    };
    // The second start lies just before the 32-bit tick count wraps.
    const Case cases[] = {{"from zero", 0.0}, {"across the 32-bit wrap", 2147483.600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::Reset();
        Time::Advance(c.startSeconds);
        IntervalTimer timer(100);
        AdvanceMs(99);
        EXPECT_FALSE(timer.IsElapsed());
        AdvanceMs(1);
        EXPECT_FALSE(timer.IsElapsed()) << "at exactly 100 ms";
        AdvanceMs(1);
        EXPECT_TRUE(timer.IsElapsed()) << "at 101 ms";

        timer.Restart();
        EXPECT_FALSE(timer.IsElapsed());
        AdvanceMs(100);
        EXPECT_FALSE(timer.IsElapsed());
        AdvanceMs(1);
        EXPECT_TRUE(timer.IsElapsed());
    }
}

TEST_F(IntervalTimerTest, DisabledIsNeverElapsed) {
    IntervalTimer timer(100);
    timer.IsEnabled = false;
    AdvanceMs(101);
    EXPECT_FALSE(timer.IsElapsed());
    Time::Advance(100000.0);
    EXPECT_FALSE(timer.IsElapsed());
    timer.IsEnabled = true;
    EXPECT_TRUE(timer.IsElapsed());
}

}  // namespace
