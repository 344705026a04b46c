#include "engine/core/device/PumpedDevice.h"

#include "engine/core/device/DeviceBase.h"
#include "engine/core/device/HeadlessDevice.h"
#include "engine/core/system/Timer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingReceivers.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::ManualClock;
using test::TickRecorder;

template <typename T>
struct Releaser
{
    void operator()(T* object) const { object->release(); }
};

template <typename T>
using Holder = std::unique_ptr<T, Releaser<T>>;

// The tick alone, on a device without a window: the clock is advanced by
// hand, then the timer refreshed as run does.
class TickTest : public testing::Test
{
protected:
    TickTest() { device->addEventReceiver(&recorder, 0); }

    // Advances real time by gap and runs one active tick with the given rules.
    std::string tickAfter(u32 gap, u32 interval, u32 step, bool renderWhenIdle = false)
    {
        clock.now += gap;
        device->getTimer()->refresh();
        device->tick(true, renderWhenIdle, interval, step, 200);
        return recorder.take();
    }

    // Virtual now minus the last update time (wrapping).
    u32 behind() const { return device->getTimer()->getTime() - device->getLastUpdateTime(); }

    ManualClock clock;
    Holder<DeviceBase> device{new DeviceBase(DeviceCreationParameters(), &clock)};
    TickRecorder recorder;
};

TEST_F(TickTest, OneTickAfterAGap)
{
    struct Case
    {
        u32 gap;
        u32 interval;
        u32 step;
        u32 multiplier;
        const char* posted;
        u32 behind; // now - last afterwards, wrapping
    };
    const Case cases[] = {
        // Not due yet: nothing, not even a render.
        {5, 10, 200, 1, "", 5},
        {9, 10, 200, 1, "", 9},
        {10, 10, 200, 1, "U10 R", 0},
        {150, 10, 200, 1, "U150 R", 0},
        {200, 10, 200, 1, "U200 R", 0},
        // Lag beyond 200 is dropped first; what is left is one step.
        {450, 10, 200, 1, "U200 R", 0},
        {201, 10, 200, 1, "U200 R", 0},
        // More than one step pending: whole steps, the rest stays behind.
        {40, 5, 15, 1, "U15 U15 R", 10},
        {45, 5, 15, 1, "U15 U15 U15 R", 0},
        {16, 5, 15, 1, "U15 R", 1},
        {15, 5, 15, 1, "U15 R", 0},
        {1000, 5, 15, 1, "U15 U15 U15 U15 U15 U15 U15 U15 U15 U15 U15 U15 U15 R", 5},
        // Each step posted multiplier times, the clock advanced as often.
        {150, 10, 200, 2, "U150 U150 R", 0xFFFFFFFFu - 149},
        {40, 5, 15, 2, "U15 U15 R", 10},
        {30, 5, 15, 3, "U15 U15 U15 R", 0xFFFFFFFFu - 14},
        // A multiplier of 0 counts as 1.
        {150, 10, 200, 0, "U150 R", 0},
    };
    for (const Case& c : cases) {
        // Start each case with nothing pending.
        device->setUpdateMultiplier(1);
        device->setLastUpdateTime(device->getTimer()->getTime());
        device->setUpdateMultiplier(c.multiplier);
        EXPECT_EQ(tickAfter(c.gap, c.interval, c.step), c.posted)
            << "gap " << c.gap << " interval " << c.interval << " step " << c.step << " x" << c.multiplier;
        EXPECT_EQ(behind(), c.behind) << "gap " << c.gap << " step " << c.step << " x" << c.multiplier;
        EXPECT_FALSE(device->getTimer()->isStopped());
    }
}

TEST_F(TickTest, ALastUpdateAheadOfNowRestartsAtTheLagCap)
{
    device->setUpdateMultiplier(2);
    EXPECT_EQ(tickAfter(150, 10, 200), "U150 U150 R");
    // last is 150 ahead of now; 10 ms later the wrapped difference is huge.
    device->setUpdateMultiplier(1);
    EXPECT_EQ(tickAfter(10, 10, 200), "U200 R");
    EXPECT_EQ(behind(), 0u);
}

TEST_F(TickTest, TheUpdateEventIsReusedWithItsStepOverwritten)
{
    std::vector<const Event*> seen;
    test::NamedReceiver collector("collector", nullptr, EventCategory::System);
    std::vector<std::string> names;
    collector.log = &names;
    collector.action = [&](Event* event) { seen.push_back(event); };
    device->addEventReceiver(&collector, 1);
    tickAfter(40, 5, 15);
    tickAfter(100, 5, 200);
    // U15 U15 R U100 R: two objects in all.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[3]);
    EXPECT_EQ(seen[2], seen[4]);
    EXPECT_NE(seen[0], seen[2]);
}

TEST_F(TickTest, IdleRenderingAndStoppedTicks)
{
    // Not due, but rendering when idle: a render only.
    EXPECT_EQ(tickAfter(5, 10, 200, true), "R");
    EXPECT_EQ(behind(), 5u);

    // No update wanted but a render: the clock stops, one render.
    clock.now += 100;
    device->getTimer()->refresh();
    device->tick(false, true, 10, 200, 200);
    EXPECT_EQ(recorder.take(), "R");
    EXPECT_TRUE(device->getTimer()->isStopped());
    const u32 frozen = device->getTimer()->getTime();

    // Neither: nothing, the clock stays stopped (stops do not pile up).
    for (int i = 0; i < 3; ++i) {
        clock.now += 100;
        device->getTimer()->refresh();
        device->tick(false, false, 10, 200, 200);
    }
    EXPECT_EQ(recorder.take(), "");
    EXPECT_TRUE(device->getTimer()->isStopped());
    EXPECT_EQ(device->getTimer()->getTime(), frozen);

    // An update resumes the clock where it stopped: the update carries the
    // time up to the stop (renders do not count as updates), not the 320 ms
    // since.
    EXPECT_EQ(tickAfter(20, 10, 200), "U105 R");
    EXPECT_FALSE(device->getTimer()->isStopped());
    EXPECT_EQ(tickAfter(20, 10, 200), "U20 R");
}

// Near the end of the u32 range of virtual time, last + step wraps while now
// does not: still one update of the time that passed.
TEST_F(TickTest, TheWrapOfVirtualTimeChangesNothing)
{
    clock.now += 0xFFFFFFFFu - 250;
    device->getTimer()->refresh();
    device->setLastUpdateTime(device->getTimer()->getTime());
    EXPECT_EQ(tickAfter(10, 10, 200), "U10 R");
    EXPECT_EQ(tickAfter(150, 10, 200), "U150 R");
    EXPECT_EQ(tickAfter(100, 10, 200), "U100 R"); // across the wrap
    EXPECT_LT(device->getTimer()->getTime(), 100u);
    EXPECT_EQ(tickAfter(40, 5, 15), "U15 U15 R");
    EXPECT_EQ(behind(), 10u);
}

TEST_F(TickTest, AStepOfZeroCountsAsOne)
{
    EXPECT_EQ(tickAfter(3, 1, 0), "U1 U1 U1 R");
    EXPECT_EQ(behind(), 0u);
}

// A device whose message pump plays a script and whose sleeps are recorded.
class ScriptedDevice : public PumpedDevice
{
public:
    explicit ScriptedDevice(ManualClock* clock) : PumpedDevice(DeviceCreationParameters(), clock)
    {
        m_window.visible = true;
        m_window.active = true;
        createSharedServices();
    }

    PumpResult pumpMessage(bool wait) override
    {
        waits.push_back(wait);
        if (script.empty())
            return wait ? PumpResult::Dispatched : PumpResult::None;
        const PumpResult next = script.front();
        script.pop_front();
        return next;
    }

    void handlePendingResize() override
    {
        ++resizeChecks;
        m_window.resizePending = false;
    }

    void sleep(u32 milliseconds, bool pauseTimer) override
    {
        EXPECT_FALSE(pauseTimer);
        sleeps.push_back(milliseconds);
    }

    using DeviceBase::setExternalWindow;
    WindowFlags& window() { return m_window; }

    std::deque<PumpResult> script;
    std::vector<bool> waits;
    std::vector<u32> sleeps;
    int resizeChecks = 0;
};

class RunTest : public testing::Test
{
protected:
    RunTest()
    {
        device->setMinUpdateInterval(10);
        device->setMaxUpdateStep(200);
        device->addEventReceiver(&recorder, 0);
    }

    // Advances real time by gap and calls run once.
    std::string runAfter(u32 gap, bool expectedResult = true)
    {
        clock.now += gap;
        EXPECT_EQ(device->run(), expectedResult);
        return recorder.take();
    }

    std::vector<u32> takeSleeps()
    {
        std::vector<u32> taken;
        taken.swap(device->sleeps);
        return taken;
    }

    ManualClock clock;
    Holder<ScriptedDevice> device{new ScriptedDevice(&clock)};
    TickRecorder recorder;
};

TEST_F(RunTest, AnActiveWindowTicksWhenNoMessageIsPending)
{
    EXPECT_EQ(runAfter(150), "U150 R");
    EXPECT_EQ(device->waits, std::vector<bool>{false});
    EXPECT_EQ(takeSleeps(), std::vector<u32>{1});
    EXPECT_EQ(device->resizeChecks, 1);

    // Too soon for an update: no render either, still the short sleep.
    EXPECT_EQ(runAfter(5), "");
    EXPECT_EQ(takeSleeps(), std::vector<u32>{1});
}

TEST_F(RunTest, AMessageTakesTheWholeRun)
{
    device->script = {PumpResult::Dispatched, PumpResult::Dispatched};
    EXPECT_EQ(runAfter(100), "");
    EXPECT_EQ(runAfter(100), "");
    EXPECT_TRUE(takeSleeps().empty());
    EXPECT_EQ(device->resizeChecks, 0);
    // The next run ticks over all the time that passed.
    EXPECT_EQ(runAfter(50), "U200 R");
}

TEST_F(RunTest, QuitAndClosedEndTheLoop)
{
    device->script = {PumpResult::Quit};
    EXPECT_EQ(runAfter(100, false), "");
    EXPECT_TRUE(takeSleeps().empty());

    device->window().closed = true;
    device->waits.clear();
    EXPECT_EQ(runAfter(100, false), "");
    EXPECT_TRUE(device->waits.empty()); // not even a look at the queue
}

TEST_F(RunTest, AnInactiveWindowStopsGameTime)
{
    EXPECT_EQ(runAfter(100), "U100 R");
    takeSleeps();

    device->window().active = false;
    EXPECT_FALSE(device->isWindowActive());
    EXPECT_EQ(runAfter(20), "");
    EXPECT_TRUE(device->getTimer()->isStopped());
    EXPECT_EQ(runAfter(5000), "");
    EXPECT_EQ(runAfter(5000), "");
    EXPECT_EQ(takeSleeps(), (std::vector<u32>{20, 20, 20}));

    // Reactivated: the clock resumes at the virtual time it stopped at, so
    // the first update carries only the 20 ms before the deactivation.
    device->window().active = true;
    EXPECT_EQ(runAfter(3), "U20 R");
    EXPECT_FALSE(device->getTimer()->isStopped());
    EXPECT_EQ(runAfter(30), "U30 R");
    EXPECT_EQ(takeSleeps(), (std::vector<u32>{1, 1}));
}

TEST_F(RunTest, AMinimizedWindowWaitsForMessagesAndCatchesUpByOneCappedStep)
{
    EXPECT_EQ(runAfter(100), "U100 R");
    device->window().visible = false;
    device->window().active = false;
    device->waits.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runAfter(2000), "");
    EXPECT_EQ(device->waits, (std::vector<bool>{true, true, true}));

    device->window().visible = true;
    device->window().active = true;
    device->waits.clear();
    EXPECT_EQ(runAfter(10), "U200 R");
    EXPECT_EQ(device->waits, std::vector<bool>{false});
}

TEST_F(RunTest, RunningInTheBackground)
{
    device->setRunInBackground(true);
    device->window().active = false;
    takeSleeps();

    // Windowed: updates continue with the inactive interval and step of 200,
    // rendering when no update is due.
    EXPECT_EQ(runAfter(50), "R");
    EXPECT_EQ(runAfter(150), "U200 R");
    EXPECT_EQ(runAfter(450), "U200 R");
    EXPECT_FALSE(device->getTimer()->isStopped());
    EXPECT_EQ(takeSleeps(), (std::vector<u32>{20, 20, 20}));
}

TEST_F(RunTest, RunningInTheBackgroundDoesNotApplyToFullscreen)
{
    class FullscreenDevice : public ScriptedDevice
    {
    public:
        using ScriptedDevice::ScriptedDevice;
        bool isFullscreen() const override { return true; }
    };
    Holder<FullscreenDevice> other(new FullscreenDevice(&clock));
    TickRecorder otherRecorder;
    other->addEventReceiver(&otherRecorder, 0);
    other->setRunInBackground(true);
    other->window().active = false;
    clock.now += 500;
    EXPECT_TRUE(other->run());
    EXPECT_EQ(otherRecorder.take(), "");
    EXPECT_TRUE(other->getTimer()->isStopped());
}

TEST_F(RunTest, AnExternalWindowIsNotPumpedNorSleptFor)
{
    device->setExternalWindow(true);
    // Even when hidden, the caller's window keeps updating while active.
    device->window().visible = false;
    EXPECT_EQ(runAfter(40), "U40 R");
    EXPECT_TRUE(device->waits.empty());
    EXPECT_TRUE(takeSleeps().empty());
    EXPECT_EQ(device->resizeChecks, 1);
}

TEST(HeadlessDevice, RunsTicksUntilClosed)
{
    ManualClock clock;
    Holder<HeadlessDevice> device(new HeadlessDevice(DeviceCreationParameters(), &clock));
    TickRecorder recorder;
    device->addEventReceiver(&recorder, 0);
    EXPECT_TRUE(device->isWindowActive());
    EXPECT_EQ(device->getLastUpdateTime(), device->getTimer()->getTime());
    clock.now += 12;
    EXPECT_TRUE(device->run());
    EXPECT_EQ(recorder.take(), "U12 R"); // the engine's default step of 15
    clock.now += 40;
    EXPECT_TRUE(device->run());
    EXPECT_EQ(recorder.take(), "U15 U15 R");

    device->closeDevice();
    EXPECT_FALSE(device->run());
    EXPECT_EQ(recorder.take(), "");
}

} // namespace
} // namespace qe
