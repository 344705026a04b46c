/*
 * Puts the platform-neutral rules of a message-pumped device in one place. handleWindowInput turns
 * WindowInput into device events and keeps m_window and the capture count current. run pumps one
 * message, applies a pending resize, and ticks at a rate chosen from the window flags. Platform
 * subclasses override the virtual hooks (capture, quit, placement, style, fullscreen switch). The
 * video-setting helpers let a subclass rebuild its driver.
 */
#include "engine/core/device/PumpedDevice.h"

#include "engine/core/device/DisplayModeList.h"
#include "engine/core/events/KeyCodes.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/system/Logger.h"
#include "engine/core/system/Timer.h"
#include "engine/platform/SystemInfo.h"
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

DeviceBase* keepMadeDevice(PumpedDevice* device, const DeviceCreationParameters& parameters)
{
    // A missing driver is accepted only when the null driver was asked for. The run after
    // closeDevice lets the window's destruction be processed before the release.
    if (!device->getVideoDriver() && parameters.driverType != static_cast<u32>(DriverType::Null)) {
        device->closeDevice();
        device->run();
        device->release();
        return nullptr;
    }
    setDevice(device);
    return device;
}

PumpedDevice::PumpedDevice(const DeviceCreationParameters& parameters, IWallClock* clock)
    : DeviceBase(parameters, clock), m_clientWidth(parameters.width), m_clientHeight(parameters.height)
{
}

void PumpedDevice::adoptOsServices(SystemInfo* systemInfo, FileSystem* fileSystem)
{
    setSystemInfo(systemInfo);
    systemInfo->release();
    getLogger()->log(systemInfo->getOSVersionText(), LogLevel::INF);
    setFileSystem(fileSystem);
    fileSystem->release();
}

void PumpedDevice::takeVideoSettings(const DeviceCreationParameters& parameters)
{
    // Read before the copy, which overwrites the fullscreen flag that decides whether the display
    // mode is restored.
    const bool wasFullscreen = isFullscreen();
    creationParameters().copyVideoPart(parameters);
    releaseVideoDriver();
    if (wasFullscreen && !parameters.fullscreen)
        restoreDisplayMode();
    DeviceCreationParameters& current = creationParameters();
    // For example, fullscreen at desktop resolution on a 2560 x 1440 desktop replaces the
    // requested size with 2560 x 1440.
    if (current.fullscreen && current.desktopResolution) {
        const DisplayMode& desktop = getDisplayModes()->getDesktopMode();
        current.width = static_cast<s32>(desktop.width);
        current.height = static_cast<s32>(desktop.height);
    }
}

bool PumpedDevice::switchToFullscreen(u32, u32, u32)
{
    return false;
}

bool PumpedDevice::createVideoDriverForWindow()
{
    applyWindowStyle();
    const DeviceCreationParameters& parameters = getCreationParameters();
    // The screen is switched before the driver is made, so an OpenGL driver is created at the
    // fullscreen size.
    if (parameters.driverType == static_cast<u32>(DriverType::OpenGL) && parameters.fullscreen)
        switchToFullscreen(static_cast<u32>(parameters.width), static_cast<u32>(parameters.height),
                           parameters.colorBits);
    if (!createVideoDriverOrNull())
        return false;
    placeWindow();
    m_window.visible = true;
    m_window.active = true;
    return true;
}

bool PumpedDevice::handleWindowInput(const WindowInput& input)
{
    // Another window may have taken the capture while buttons were down; the
    // count starts over then.
    if (m_captureCount > 0 && !holdsMouseCapture())
        m_captureCount = 0;

    switch (input.type) {
    case WindowInputType::MouseMove:
        if (m_window.visible) {
            MouseMoveEvent* move = getMouseMoveEvent();
            move->x = input.x;
            move->y = input.y;
            postEvent(move);
        }
        return true;
    case WindowInputType::MouseDown:
    case WindowInputType::MouseUp:
        handleMouseButton(input);
        return true;
    case WindowInputType::MouseWheel:
        if (isWindowActive())
            postNewEvent<MouseWheelEvent>(input.x, input.y, input.wheelNotches);
        // Returns false, so the window system's own wheel handling still follows.
        return false;
    case WindowInputType::KeyDown:
    case WindowInputType::KeyUp:
        return handleKey(input);
    case WindowInputType::Focus:
        // A minimized window reports no focus even when it is active.
        postNewEvent<WindowFocusEvent>(input.active && !input.minimized);
        return false;
    case WindowInputType::AppActivate:
        if (input.active) {
            m_window.active = true;
            onApplicationActivation(true);
            postNewEvent<AppActivateEvent>(true);
            getLogger()->log("Application activated.", LogLevel::INF);
        } else if (m_window.active) {
            m_window.active = false;
            onApplicationActivation(false);
            postNewEvent<AppActivateEvent>(false);
            getLogger()->log("Application deactivated.", LogLevel::INF);
        }
        return false;
    case WindowInputType::Size:
        // A minimized window stops both updating and drawing; its last client size is kept for
        // when it comes back.
        if (input.minimized) {
            m_window.visible = false;
            m_window.active = false;
        } else {
            m_clientWidth = input.width;
            m_clientHeight = input.height;
            m_window.visible = true;
            m_window.active = true;
            m_window.resizePending = true;
        }
        return true;
    case WindowInputType::Paint:
        // An active window is drawn by the loop anyway.
        if (!isFullscreen() && getVideoDriver() && !m_window.active)
            postNewEvent<RenderEvent>();
        return false;
    case WindowInputType::DisplayChange:
        postNewEvent<DisplayChangedEvent>(input.bits, static_cast<u32>(input.width), static_cast<u32>(input.height));
        return false;
    case WindowInputType::CloseRequest:
        // A receiver that handles the request keeps the window open.
        return postNewEvent<CEventSystemFlowCloseRequest>();
    // Posts the quit and marks the window closed; run then answers false from its first check.
    case WindowInputType::Destroy:
        postNewEvent<WindowDestroyedEvent>();
        postQuit();
        m_window.closed = true;
        return true;
    }
    return false;
}

bool PumpedDevice::handleKey(const WindowInput& input)
{
    const KeyInput& key = input.key;
    // A system key returns false, so the window system keeps its menu handling.
    if (key.systemKey) {
        // Of the menu keys only a first press of the main Enter key with Alt
        // reaches the game (to toggle fullscreen): once, never on repeat.
        if (input.type == WindowInputType::KeyDown && key.keyCode == KeyCode::Return && key.alt && !key.autoRepeat &&
            !key.extended)
            postNewEvent<KeyDownEvent>(static_cast<wchar>(KeyCode::Return), KeyCode::Return, false, false, false, true);
        // False even after the Alt+Enter post, so the system still sees the key.
        return false;
    }
    if (input.type == WindowInputType::KeyDown)
        postNewEvent<KeyDownEvent>(key.character, key.keyCode, key.shift, key.control, false, key.alt);
    else
        postNewEvent<KeyUpEvent>(key.character, key.keyCode, key.shift, key.control, false, key.alt);
    return true;
}

void PumpedDevice::handleMouseButton(const WindowInput& input)
{
    const s32 x = input.x;
    const s32 y = input.y;
    // Pressing left then right gives a count of 2. Releasing left leaves 1 and keeps the capture;
    // releasing right reaches 0 and drops it.
    if (input.type == WindowInputType::MouseDown) {
        ++m_captureCount;
        setMouseCapture(true);
        switch (input.button) {
        case MouseButton::Left:
            postNewEvent<MouseLeftDownEvent>(x, y);
            break;
        case MouseButton::Right:
            postNewEvent<MouseRightDownEvent>(x, y);
            break;
        case MouseButton::Middle:
            postNewEvent<MouseMiddleDownEvent>(x, y);
            break;
        }
        return;
    }
    // The capture lasts until the last held button is released.
    if (--m_captureCount < 1) {
        // A release with no counted press would go to -1; it is held at 0.
        m_captureCount = 0;
        setMouseCapture(false);
    }
    switch (input.button) {
    case MouseButton::Left:
        postNewEvent<MouseLeftUpEvent>(x, y);
        break;
    case MouseButton::Right:
        postNewEvent<MouseRightUpEvent>(x, y);
        break;
    case MouseButton::Middle:
        postNewEvent<MouseMiddleUpEvent>(x, y);
        break;
    }
}

// The base has no window system: capture, quit and activation hooks do nothing.
void PumpedDevice::setMouseCapture(bool)
{
}

void PumpedDevice::postQuit()
{
}

void PumpedDevice::onApplicationActivation(bool)
{
}

void PumpedDevice::handlePendingResize()
{
    VideoDriver* driver = getVideoDriver();
    if (!m_window.resizePending || !driver)
        return;
    // Cleared before the size checks, so a rejected size is not retried on every run.
    m_window.resizePending = false;

    s32 width = 0;
    s32 height = 0;
    getClientSize(width, height);
    if (width < 2 || height < 2) {
        getLogger()->log(sizeLogLine("Ignoring resize operation to ", width, height), LogLevel::INF);
        return;
    }
    const DeviceCreationParameters& parameters = getCreationParameters();
    // For example, with creation parameters of 1920 x 1080, a fullscreen client area reported as
    // 1280 x 720 puts the window back, and the driver gets 1920 x 1080.
    if (isFullscreen() && (width != parameters.width || height != parameters.height)) {
        placeWindow();
        width = parameters.width;
        height = parameters.height;
    }
    getLogger()->log(sizeLogLine("Resizing window ", width, height), LogLevel::INF);
    driver->onResize(size2du(static_cast<u32>(width), static_cast<u32>(height)));
    WindowResizedEvent* resized = new WindowResizedEvent(width, height);
    postEvent(resized);
    // The reference from new belongs to this function and is dropped once the event is posted.
    resized->release();
}

void PumpedDevice::getClientSize(s32& width, s32& height) const
{
    width = m_clientWidth;
    height = m_clientHeight;
}

void PumpedDevice::placeWindow()
{
}

bool PumpedDevice::run()
{
    if (m_window.closed)
        return false;

    // Refreshed before any message, so input and the tick see the current time.
    getTimer()->refresh();

    // An external window belongs to the caller, who pumps its messages.
    if (!isExternalWindow()) {
        // A minimized window has nothing to draw: block until a message comes.
        const PumpResult pumped = pumpMessage(!m_window.visible);
        if (pumped == PumpResult::Quit)
            return false;
        // A dispatched message takes this whole run; the tick waits for a run with nothing
        // pending.
        if (pumped == PumpResult::Dispatched)
            return true;
    }

    handlePendingResize();

    const bool active = m_window.active;
    // For example, an inactive visible window that may run in the background and is not fullscreen
    // updates and renders while idle, at a 200 ms interval and step. When fullscreen, it does
    // neither.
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
    // An idle or inactive window sleeps 20 ms. An active one sleeps 1 ms only when updates are
    // rate-limited; with no minimum interval it loops without sleeping.
    if (!doUpdate || !active)
        sleep(kInactiveSleep, false);
    else if (getMinUpdateInterval() != 0)
        sleep(kActiveSleep, false);
    return true;
}

} // namespace qe
