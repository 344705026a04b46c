#pragma once

// The device on Windows: it owns the main window (or adopts the caller's),
// turns the window's messages into device events through PumpedDevice,
// switches the display for fullscreen, makes the drivers, and sets the
// cursor and the screen's gamma. Main thread only.

#include "engine/core/device/PumpedDevice.h"
#include "engine/core/math/RectInt.h"

namespace qe {

class Image;

class CVQMDeviceWin32 : public PumpedDevice
{
public:
    // The setting that names the window class and captions the window.
    static constexpr const char* kCaptionSetting = "TitleCaption";

    explicit CVQMDeviceWin32(const DeviceCreationParameters& parameters);
    ~CVQMDeviceWin32() override;

    bool setVideoSettings(const DeviceCreationParameters& parameters) override;
    bool setAudioSettings(u32 audioDriverType, bool audioUpdateThread) override;
    void closeDevice() override;
    void setWindowCaption(const stringw& caption) override;
    bool isWindowMinimized() const override;
    void hideWindow() override;
    bool setGammaRamp(f32 red, f32 green, f32 blue, f32 brightness, f32 contrast) override;
    bool getGammaRamp(f32& red, f32& green, f32& blue, f32& brightness, f32& contrast) override;
    // Opens web and mail links only (http, https, mailto): anything else
    // would let the text start a program or open a file.
    bool openURL(const stringw& url) override;

    // Draws image stretched over the client area of window (an HWND; null for
    // the device's own), from the source rectangle (null for the whole
    // image). False when the window cannot be drawn on.
    bool presentImage(const Image* image, void* window, const rectInt* source);

    // The device's window (an HWND), or null before it exists.
    void* getWindowHandle() const { return m_handle; }

    // Switches the display to a fullscreen mode; false (logged) when the
    // display refuses.
    bool switchToFullscreen(u32 width, u32 height, u32 bits) override;

    // The window procedure's work for this device's window.
    s64 handleMessage(void* window, u32 message, u64 wParam, s64 lParam);

protected:
    PumpResult pumpMessage(bool wait) override;
    void getClientSize(s32& width, s32& height) const override;
    void placeWindow() override;
    bool holdsMouseCapture() const override;
    void setMouseCapture(bool capture) override;
    void postQuit() override;
    void onApplicationActivation(bool active) override;
    void restoreDisplayMode() override;
    void applyWindowStyle() override;
    bool lacksVideoDriver(u32 driverType) const override;
    GlContext* createGlContext() override;

private:
    void enumerateDisplayModes();
    bool createWindow();

    void* m_handle = nullptr;
    bool m_quitPosted = false;
    bool m_registeredClass = false;
    stringw m_className;
};

} // namespace qe
