#pragma once

// A device without a window, for tools and tests. Its pretend window is
// visible and active from the start and gets only the input handed to
// sendWindowInput, so every run is a frame tick until the window closes. It
// has a file system and the audio and video drivers of its parameters; only
// the null video driver needs no window.

#include "engine/core/device/PumpedDevice.h"

namespace qe {

class HeadlessDevice : public PumpedDevice
{
public:
    explicit HeadlessDevice(const DeviceCreationParameters& parameters, IWallClock* clock = nullptr);

    bool setVideoSettings(const DeviceCreationParameters& parameters) override;
    bool setAudioSettings(u32 audioDriverType, bool audioUpdateThread) override;

    // Delivers input as a window system would, its own handling included: an
    // unhandled close request destroys the window. Answers as
    // handleWindowInput does.
    bool sendWindowInput(const WindowInput& input);

    // The pretend window's client area changes to width x height, as a
    // window's size message reports it; the next run applies it.
    void resizeWindow(s32 width, s32 height);

    // Another window takes the pointer capture.
    void loseMouseCapture() { m_captured = false; }
    bool hasMouseCapture() const { return m_captured; }

    // Logs as every device does, then destroys the (virtual) window.
    void closeDevice() override;

protected:
    PumpResult pumpMessage(bool wait) override;
    bool holdsMouseCapture() const override { return m_captured; }
    void setMouseCapture(bool capture) override { m_captured = capture; }
    void postQuit() override { m_quitPosted = true; }

private:
    bool m_captured = false;
    bool m_quitPosted = false;
};

} // namespace qe
