#pragma once

// A device without a window, for tools and tests. Its pretend window is
// always visible and active and gets no messages, so every run is a frame
// tick until closeDevice. It has a file system and the audio and video
// drivers of its parameters; only the null video driver needs no window.

#include "engine/core/device/PumpedDevice.h"

namespace qe {

class HeadlessDevice : public PumpedDevice
{
public:
    explicit HeadlessDevice(const DeviceCreationParameters& parameters, IWallClock* clock = nullptr);

    bool setVideoSettings(const DeviceCreationParameters& parameters) override;
    bool setAudioSettings(u32 audioDriverType, bool audioUpdateThread) override;

    // The pretend window's client area changes to width x height, as a
    // window's size message reports it; the next run applies it.
    void resizeWindow(s32 width, s32 height);

    // Logs as every device does, then closes the (virtual) window.
    void closeDevice() override;

protected:
    PumpResult pumpMessage(bool wait) override;
    void getClientSize(s32& width, s32& height) const override;

private:
    s32 m_clientWidth;
    s32 m_clientHeight;
};

} // namespace qe
