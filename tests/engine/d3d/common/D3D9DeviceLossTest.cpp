/*
 * Drives recoverLostDevice through a table of scripted devices. FakeLostDevice answers
 * testCooperativeLevel from its script in order and answers Ok once the script is used up. It
 * counts the tests and resets and totals the time slept.
 */
#include "engine/d3d/common/D3D9DeviceLoss.h"

#include <gtest/gtest.h>

#include <deque>

namespace qe::d3d9 {
namespace {

// Answers the scripted cooperative levels in turn and records the waits and resets.
class FakeLostDevice : public LostDevice
{
public:
    FakeLostDevice(std::deque<DeviceResult> levels, bool resetWorks)
        : m_levels(std::move(levels)), m_resetWorks(resetWorks)
    {
    }

    DeviceResult testCooperativeLevel() override
    {
        ++tests;
        // An empty script answers Ok, so a recovery that tests again would not see a lost device.
        const DeviceResult level = m_levels.empty() ? DeviceResult::Ok : m_levels.front();
        if (!m_levels.empty())
            m_levels.pop_front();
        return level;
    }
    void sleep(u32 milliseconds) override { slept += milliseconds; }
    bool reset() override
    {
        ++resets;
        return m_resetWorks;
    }

    u32 tests = 0;
    u32 slept = 0;
    u32 resets = 0;

private:
    std::deque<DeviceResult> m_levels;
    bool m_resetWorks;
};

TEST(D3D9DeviceLoss, ALostDeviceIsWaitedForAndResetWhenItAsksForIt)
{
    using R = DeviceResult;
    // The rows show the rules: a lost device waits kLostDeviceWaitMs once and is tested again; a
    // device awaiting a reset is reset and draws only if the reset works; a device still lost
    // after the wait neither resets nor draws; any other answer lets drawing go on.
    const struct
    {
        const char* name;
        std::deque<DeviceResult> levels;
        bool resetWorks;
        bool drawn;
        u32 tests, slept, resets;
    } rows[] = {
        {"back already", {R::Ok}, true, true, 1, 0, 0},
        {"still lost after the wait", {R::DeviceLost, R::DeviceLost}, true, false, 2, kLostDeviceWaitMs, 0},
        {"lost, then ready for its reset", {R::DeviceLost, R::DeviceNotReset}, true, true, 2, kLostDeviceWaitMs, 1},
        {"lost, back after the wait", {R::DeviceLost, R::Ok}, true, true, 2, kLostDeviceWaitMs, 0},
        {"waits for its reset", {R::DeviceNotReset}, true, true, 1, 0, 1},
        {"reset fails", {R::DeviceNotReset}, false, false, 1, 0, 1},
        {"another answer goes on", {R::DriverInternalError}, true, true, 1, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLostDevice device(row.levels, row.resetWorks);
        // The result says whether the frame may be drawn.
        EXPECT_EQ(recoverLostDevice(device), row.drawn);
        EXPECT_EQ(device.tests, row.tests);
        EXPECT_EQ(device.slept, row.slept);
        EXPECT_EQ(device.resets, row.resets);
    }
}

} // namespace
} // namespace qe::d3d9
