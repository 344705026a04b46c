/*
 * Checks Timer's virtual time against a ManualClock whose now field the test sets by hand. Virtual
 * time advances only on refresh, by the real time elapsed since the last refresh. Stops nest, so
 * each stop needs a matching start before time runs again. stop freezes at the last refreshed real
 * time, and the resuming start refreshes, so the stopped span is skipped.
 */
#include "engine/core/system/Timer.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::ManualClock;

TEST(Timer, VirtualTimeFollowsTheRefreshedRealTime)
{
    ManualClock clock(1000);
    Timer timer(&clock);
    // Virtual time starts at zero whatever the clock reads at construction; after the refresh
    // below, 1250 minus 1000 gives 250.
    EXPECT_EQ(timer.getTime(), 0u);
    EXPECT_FALSE(timer.isStopped());
    clock.now = 1250;
    EXPECT_EQ(timer.getWallTime(), 1250u);
    EXPECT_EQ(timer.getTime(), 0u); // not refreshed yet
    timer.refresh();
    EXPECT_EQ(timer.getRealTime(), 1250u);
    EXPECT_EQ(timer.getTime(), 250u);
}

TEST(Timer, StopsNestAndResumeFromTheFirstStop)
{
    ManualClock clock(0);
    Timer timer(&clock);
    clock.now = 100;
    timer.refresh();
    timer.stop();
    EXPECT_TRUE(timer.isStopped());
    EXPECT_EQ(timer.getTime(), 100u);

    clock.now = 200;
    timer.refresh();
    timer.stop();
    // The second stop leaves the frozen time at 100.
    EXPECT_EQ(timer.getTime(), 100u);

    clock.now = 300;
    timer.refresh();
    // One start against two stops: the timer is still stopped.
    timer.start();
    EXPECT_TRUE(timer.isStopped());
    clock.now = 400;
    timer.refresh();
    EXPECT_EQ(timer.getTime(), 100u); // frozen however much real time passes

    clock.now = 500;
    timer.start();
    EXPECT_FALSE(timer.isStopped());
    EXPECT_EQ(timer.getRealTime(), 500u); // the resume refreshes
    EXPECT_EQ(timer.getTime(), 100u);
    clock.now = 530;
    timer.refresh();
    // 130 is the frozen 100 plus the 30 since the resuming refresh at 500.
    EXPECT_EQ(timer.getTime(), 130u);
}

TEST(Timer, StopUsesTheLastRefreshedRealTime)
{
    ManualClock clock(0);
    Timer timer(&clock);
    clock.now = 50;
    timer.refresh();
    clock.now = 80; // read by nobody before the stop
    timer.stop();
    EXPECT_EQ(timer.getTime(), 50u);
}

TEST(Timer, WallClockWrapDoesNotDisturbVirtualTime)
{
    ManualClock clock(0xFFFFFF00u);
    Timer timer(&clock);
    clock.now = 0x100; // wrapped
    timer.refresh();
    // Elapsed time is taken modulo 2^32: 0x100 minus 0xFFFFFF00 wraps to 0x200.
    EXPECT_EQ(timer.getTime(), 0x200u);
    timer.stop();
    clock.now = 0x1000;
    timer.start();
    clock.now = 0x1010;
    timer.refresh();
    // 0x200 plus the 0x10 since the resume at 0x1000; the 0xE00 spent stopped is skipped.
    EXPECT_EQ(timer.getTime(), 0x210u);
}

TEST(Timer, StartOnARunningClockDoesNotRewindIt)
{
    ManualClock clock(0);
    Timer timer(&clock);
    clock.now = 500;
    timer.refresh();
    timer.start(); // unmatched
    EXPECT_FALSE(timer.isStopped());
    EXPECT_EQ(timer.getTime(), 500u);
    timer.stop(); // balances the extra start: still running
    EXPECT_FALSE(timer.isStopped());
    EXPECT_EQ(timer.getTime(), 500u);
    clock.now = 600;
    timer.refresh();
    // Running again from 500 at the new refresh, so 600 follows the clock.
    EXPECT_EQ(timer.getTime(), 600u);
    timer.stop();
    EXPECT_TRUE(timer.isStopped());
    EXPECT_EQ(timer.getTime(), 600u);
}

TEST(Timer, OsClockDoesNotRunBackwards)
{
    OsWallClock clock;
    const u32 first = clock.getWallTime();
    const u32 second = clock.getWallTime();
    // Unsigned subtraction: a second reading below the first would wrap to a huge value and fail
    // the bound.
    EXPECT_LE(static_cast<u32>(second - first), 1000u);
    Timer timer;
    timer.refresh();
    // A default Timer reads the OS clock and starts at zero, so a refresh right away stays small.
    EXPECT_LT(timer.getTime(), 1000u);
}

} // namespace
} // namespace qe
