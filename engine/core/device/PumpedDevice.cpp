#include "engine/core/device/PumpedDevice.h"

#include "engine/core/system/Logger.h"
#include "engine/core/system/Timer.h"
#include "engine/video/driver/VideoDriver.h"

namespace qe {

namespace {

// "<text>(<width> <height>)"
string sizeLogLine(const char* text, s32 width, s32 height)
{
    string line(text);
    line.append("(").appendNumber(width).append(" ").appendNumber(height).append(")");
    return line;
}

} // namespace

PumpedDevice::PumpedDevice(const DeviceCreationParameters& parameters, IWallClock* clock)
    : DeviceBase(parameters, clock)
{
}

void PumpedDevice::handlePendingResize()
{
    VideoDriver* driver = getVideoDriver();
    if (!m_window.resizePending || !driver)
        return;
    m_window.resizePending = false;

    s32 width = 0;
    s32 height = 0;
    getClientSize(width, height);
    if (width < 2 || height < 2) {
        getLogger()->log(sizeLogLine("Ignoring resize operation to ", width, height), LogLevel::INF);
        return;
    }
    const DeviceCreationParameters& parameters = getCreationParameters();
    if (isFullscreen() && (width != parameters.width || height != parameters.height)) {
        placeWindow();
        width = parameters.width;
        height = parameters.height;
    }
    getLogger()->log(sizeLogLine("Resizing window ", width, height), LogLevel::INF);
    driver->onResize(size2du(static_cast<u32>(width), static_cast<u32>(height)));
    WindowResizedEvent* resized = new WindowResizedEvent(width, height);
    postEvent(resized);
    resized->release();
}

void PumpedDevice::getClientSize(s32& width, s32& height) const
{
    width = getCreationParameters().width;
    height = getCreationParameters().height;
}

void PumpedDevice::placeWindow()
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
