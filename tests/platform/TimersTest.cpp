/*
 * Moves Timers forward by hand with Advance and checks which callbacks ran, in what order and at
 * what timer time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Timers.h"

namespace dab {
namespace {

TEST(Timers, RunInDueOrderWithTiesInStartOrder) {
    Timers timers;
    std::string order;
    timers.After(2, [&] { order += "b"; });
    timers.After(1, [&] { order += "a"; });
    timers.After(2, [&] { order += "c"; });
    timers.Advance(1.5);
    EXPECT_EQ(order, "a");
    timers.Advance(0.5);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(timers.Count(), 0u);
}

TEST(Timers, RepeatingTimerFiresOnEveryPeriodEvenInOneLargeAdvance) {
    Timers timers;
    std::vector<double> at;
    timers.Every(2, 5, [&] { at.push_back(timers.Now()); });
    timers.Advance(17.5);
    // The next firing, at 22, lies beyond 17.5. Inside a callback Now() reads that firing's due
    // time, not the end of the advance.
    EXPECT_EQ(at, (std::vector<double>{2, 7, 12, 17}));
}

TEST(Timers, CallbackCanCancelItsOwnRepetitionAndStartZeroDelayTimers) {
    Timers timers;
    int ticks = 0, followUps = 0;
    Timers::Id id = 0;
    id = timers.Every(1, 1, [&] {
        // The id is captured by reference because Every returns it only after this callback has
        // been made.
        if (++ticks == 3) timers.Cancel(id);
        timers.After(0, [&] { ++followUps; });
    });
    timers.Advance(10);
    EXPECT_EQ(ticks, 3);
    // Zero-delay timers started by a callback still run within the same Advance.
    EXPECT_EQ(followUps, 3);
    EXPECT_FALSE(timers.Pending(id));
}

TEST(Timers, NextDueInTellsTheGapToTheEarliestTimer) {
    Timers timers;
    EXPECT_FALSE(timers.NextDueIn());
    timers.After(4, [] {});
    timers.After(3, [] {});
    timers.Advance(1);
    EXPECT_DOUBLE_EQ(*timers.NextDueIn(), 2);
}

}  // namespace
}  // namespace dab
