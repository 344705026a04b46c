#include "engine/core/device/PumpedDevice.h"

#include "engine/core/system/Timer.h"

namespace qe {

PumpedDevice::PumpedDevice(const DeviceCreationParameters& parameters, IWallClock* clock)
    : DeviceBase(parameters, clock)
{
}

void PumpedDevice::handlePendingResize()
{
}

bool PumpedDevice::run()
{
    if (m_window.closed)
        return false;

    getTimer()->refresh();

    // An external window belongs to the caller, who pumps its messages.
    if (!isExternalWindow()) {
        // A minimized window has nothing to draw: block until a message comes.
        const PumpResult pumped = pumpMessage(!m_window.visible);
        if (pumped == PumpResult::Quit)
            return false;
        if (pumped == PumpResult::Dispatched)
            return true;
    }

    handlePendingResize();

    const bool active = m_window.active;
    bool doUpdate = isExternalWindow() || m_window.visible;
    bool renderWhenIdle = doUpdate && !active;
    // An inactive window neither updates nor renders, unless it is allowed to
    // run in the background and is not fullscreen.
    if (!active && !(getRunInBackground() && !isFullscreen())) {
        doUpdate = false;
        renderWhenIdle = false;
    }
    const u32 interval = active ? getMinUpdateInterval() : kInactiveInterval;
    const u32 step = active ? getMaxUpdateStep() : kInactiveInterval;
    tick(doUpdate, renderWhenIdle, interval, step, kMaximumLag);

    if (isExternalWindow())
        return true;
    if (!doUpdate || !active)
        sleep(kInactiveSleep, false);
    else if (getMinUpdateInterval() != 0)
        sleep(kActiveSleep, false);
    return true;
}

} // namespace qe
