#pragma once

// A device without a window, for tools and tests. Its pretend window is
// always visible and active and gets no messages, so every run is a frame
// tick until closeDevice. It has a file system and the audio driver of its
// parameters, and no video driver.

#include "engine/core/device/PumpedDevice.h"

namespace qe {

class HeadlessDevice : public PumpedDevice
{
public:
    explicit HeadlessDevice(const DeviceCreationParameters& parameters, IWallClock* clock = nullptr);

    bool setAudioSettings(u32 audioDriverType, bool audioUpdateThread) override;

    // Logs as every device does, then closes the (virtual) window.
    void closeDevice() override;

protected:
    PumpResult pumpMessage(bool wait) override;
};

} // namespace qe
