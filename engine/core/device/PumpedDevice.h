#pragma once

// The frame loop over a platform's message pump: each run handles one window
// message or, with none pending, one tick. A platform device supplies
// pumpMessage and hands its window's messages, in neutral form, to
// handleWindowInput, which turns them into device events and keeps the window
// flags current; the rules stay here, free of platform code.

#include "engine/core/base/Types.h"
#include "engine/core/device/DeviceBase.h"
#include "engine/core/device/WindowInput.h"

namespace qe {

// What one pumpMessage call did.
enum class PumpResult
{
    None,       // no message was pending
    Dispatched, // one message was taken and handed to the window
    Quit,       // the quit message was taken: the program is to end
};

// The window state the loop reads; the platform device writes it.
struct WindowFlags
{
    bool visible = false;       // shown and not minimized
    bool active = false;        // the window is active
    bool resizePending = false; // a size message waits for handlePendingResize
    bool closed = false;        // the window was destroyed: run answers false
};

class PumpedDevice : public DeviceBase
{
public:
    // The loop's fixed values: milliseconds while inactive, and the lag cap.
    static constexpr u32 kInactiveInterval = 200;
    static constexpr u32 kMaximumLag = 200;
    static constexpr u32 kInactiveSleep = 20;
    static constexpr u32 kActiveSleep = 1;

    explicit PumpedDevice(const DeviceCreationParameters& parameters, IWallClock* clock = nullptr);

    // One message, or one tick followed by a short sleep; false once the
    // window is closed or the quit message arrives.
    bool run() override;

    bool isWindowActive() const override { return m_window.active; }

    const WindowFlags& getWindowFlags() const { return m_window; }

    // Turns one window input into device events and window state. True when
    // the input is consumed; false when the window system's own handling is
    // to follow (for an unhandled close request: closing the window).
    bool handleWindowInput(const WindowInput& input);

    // Mouse buttons held down in the window, as counted for the capture.
    s32 getMouseCaptureCount() const { return m_captureCount; }

    // Sets the screen to width x height (and bits where the platform can)
    // for a fullscreen window; false, logged, when it cannot. The base has
    // no screen to switch.
    virtual bool switchToFullscreen(u32 width, u32 height, u32 bits);

protected:
    // Takes one message for the thread and hands it to the window: without
    // waiting when wait is false (None when nothing is pending), else waiting
    // for the next one.
    virtual PumpResult pumpMessage(bool wait) = 0;

    // Called by run before each tick; applies a pending resize to the video
    // driver: a client area below 2 x 2 is ignored (and logged), any other
    // is logged, given to the driver and posted as WindowResizedEvent. A
    // fullscreen window keeps the size of the creation parameters. Without a
    // video driver the resize waits.
    virtual void handlePendingResize();

    // The window's client area; the base answers the size last reported by a
    // Size input (at first the creation parameters' size).
    virtual void getClientSize(s32& width, s32& height) const;

    // Puts the window back at the size and place of the creation parameters.
    virtual void placeWindow();

    // Keeps the platform's OS services, taking over the reference each comes
    // with, and logs the system's description.
    void adoptOsServices(SystemInfo* systemInfo, FileSystem* fileSystem);

    // Gives the screen back the mode it had before a fullscreen switch.
    virtual void restoreDisplayMode() {}

    // Gives the window the style of the creation parameters (fullscreen or
    // not, resizable or not) before a video driver is made for it.
    virtual void applyWindowStyle() {}

    // Makes the video driver for the window: applies the window style,
    // switches the screen first for a fullscreen OpenGL driver, makes the
    // driver (or the null driver where this build lacks it), then places
    // the window, shown and active. False without a driver.
    bool createVideoDriverForWindow();

    // The first steps of a platform's setVideoSettings: takes the video part
    // of parameters, releases the video driver, restores the display mode
    // when leaving fullscreen, and takes the desktop's size for fullscreen at
    // desktop resolution.
    void takeVideoSettings(const DeviceCreationParameters& parameters);

    // Window-system hooks of handleWindowInput. The pointer is captured while
    // a button is held, so that the release reaches the window even outside
    // it; holdsMouseCapture says whether the window still has it (another
    // window may take it). postQuit makes a later pumpMessage answer Quit.
    // onApplicationActivation runs before the activation is posted.
    virtual bool holdsMouseCapture() const { return m_captureCount > 0; }
    virtual void setMouseCapture(bool capture);
    virtual void postQuit();
    virtual void onApplicationActivation(bool active);

    WindowFlags m_window;

private:
    bool handleKey(const WindowInput& input);
    void handleMouseButton(const WindowInput& input);

    s32 m_captureCount = 0;
    s32 m_clientWidth;
    s32 m_clientHeight;
};

// What a platform's makeDevice does with the device it constructed: one
// without the video driver it was asked for is closed, run once so that the
// window goes first, and released (null is returned); otherwise it becomes
// the process's device.
DeviceBase* keepMadeDevice(PumpedDevice* device, const DeviceCreationParameters& parameters);

} // namespace qe
