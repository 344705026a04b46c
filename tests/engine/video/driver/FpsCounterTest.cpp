#include "engine/video/driver/FpsCounter.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

TEST(FpsCounter, RatesAreTakenOnceAWindowHasLastedOneAndAHalfSeconds)
{
    struct Frame
    {
        u32 now;
        u32 primitives;
        s32 fps;
        u32 perSecond;
    };
    // Four frames from 0 to 1500 close the first window: ceil(4000 / 1500) = 3
    // frames and ceil(100 * 1000 / 1500) = 67 primitives per second.
    const Frame frames[] = {
        {0, 10, 60, 0},   {500, 20, 60, 0}, {1000, 30, 60, 0}, {1500, 40, 3, 67},
        {2000, 5, 3, 67}, {2999, 5, 3, 67}, {3000, 5, 2, 10},  {6000, 0, 1, 0},
    };
    FpsCounter counter;
    EXPECT_EQ(counter.getFPS(), 60);
    u32 total = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.now);
        counter.countFrame(frame.now, frame.primitives);
        total += frame.primitives;
        EXPECT_EQ(counter.getFPS(), frame.fps);
        EXPECT_EQ(counter.getPrimitivesPerSecond(), frame.perSecond);
        EXPECT_EQ(counter.getPrimitivesDrawn(), frame.primitives);
        EXPECT_EQ(counter.getPrimitivesSinceStart(), total);
    }
}

TEST(FpsCounter, TheClockMayWrapWithinAWindow)
{
    FpsCounter counter;
    counter.countFrame(0xFFFFFE00u, 0); // closes the window that began at 0
    for (u32 i = 1; i <= 30; ++i)
        counter.countFrame(0xFFFFFE00u + i * 50, 0);
    EXPECT_EQ(counter.getFPS(), 20);
}

TEST(FpsCounter, BusyWindowsDoNotOverflowThePrimitiveRate)
{
    FpsCounter counter;
    counter.countFrame(1500, 3000000000u);
    // Float precision only: 3e9 primitives over 1.5 s.
    EXPECT_NEAR(static_cast<double>(counter.getPrimitivesPerSecond()), 2e9, 2e3);
}

} // namespace
} // namespace qe
