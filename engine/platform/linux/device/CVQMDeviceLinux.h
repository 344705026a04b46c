#pragma once

// The device on Linux, the native build's stand-in for the Win32 device with
// the same observable behaviour: it owns an X window (or adopts the caller's),
// turns the window's events into device events through PumpedDevice, makes
// the drivers, switches the screen size through RandR for fullscreen, and
// sets the cursor and the screen's gamma. The window's visual comes from a
// GLX framebuffer configuration, which getGlWindowTarget hands to an OpenGL
// context. Main thread only.

#include "engine/core/device/PumpedDevice.h"
#include "engine/platform/GlWindowTarget.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"

#include <memory>

namespace qe {

class WindowEventLinux;

class CVQMDeviceLinux : public PumpedDevice, private IXEventHandlerLinux
{
public:
    // The setting that names the window's class and captions the window.
    static constexpr const char* kCaptionSetting = "TitleCaption";

    explicit CVQMDeviceLinux(const DeviceCreationParameters& parameters);
    ~CVQMDeviceLinux() override;

    bool setVideoSettings(const DeviceCreationParameters& parameters) override;
    bool setAudioSettings(u32 audioDriverType, bool audioUpdateThread) override;
    void closeDevice() override;
    // The window manager's caption (_NET_WM_NAME in UTF-8) and the older
    // WM_NAME in Latin-1.
    void setWindowCaption(const stringw& caption) override;
    bool isWindowMinimized() const override;
    void hideWindow() override;
    bool setGammaRamp(f32 red, f32 green, f32 blue, f32 brightness, f32 contrast) override;
    bool getGammaRamp(f32& red, f32& green, f32& blue, f32& brightness, f32& contrast) override;
    // Opens web and mail links only (http, https, mailto), with xdg-open and
    // the link as its one argument; false when there is none to run.
    bool openURL(const stringw& url) override;

    // The X window, or 0 before it exists. The creation parameters hold it
    // as a pointer-sized handle.
    unsigned long getWindow() const { return m_handle; }

    // The window with the framebuffer configuration its visual came from;
    // window 0 while there is none. An adopted window has no configuration:
    // a context takes the one that matches the window's visual.
    const GlWindowTarget& getGlWindowTarget() const { return m_glTarget; }

    // Sets the screen to a size RandR offers (the bits stay the screen's);
    // false (logged) when it offers no such size.
    bool switchToFullscreen(u32 width, u32 height, u32 bits) override;

protected:
    PumpResult pumpMessage(bool wait) override;
    void getClientSize(s32& width, s32& height) const override;
    void placeWindow() override;
    void postQuit() override { m_quitPosted = true; }
    void onApplicationActivation(bool active) override;
    void restoreDisplayMode() override;
    void applyWindowStyle() override;
    bool lacksVideoDriver(u32 driverType) const override;
    GlContext* createGlContext() override;

private:
    void handleXEvent(_XEvent& event) override;

    void enumerateDisplayModes();
    bool createWindow();
    bool adoptWindow(unsigned long window);
    void finishWindow();
    // Destroys the window and reports it as the window system would.
    void destroyWindow();

    RefPtr<DisplayConnectionLinux> m_connection;
    unsigned long m_handle = 0;
    unsigned long m_colormap = 0;
    GlWindowTarget m_glTarget;
    std::unique_ptr<WindowEventLinux> m_events;
    bool m_quitPosted = false;
    // Unmapped by hideWindow: hidden, not minimized.
    bool m_hidden = false;
    // The screen size before a fullscreen switch, to go back to; -1 while
    // the screen has its own size.
    s32 m_savedSizeIndex = -1;
    u16 m_savedRotation = 0;
};

} // namespace qe
