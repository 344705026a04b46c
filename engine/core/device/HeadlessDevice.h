#pragma once

// HeadlessDevice: a device without a window, for tools, tests and programs
// that run the engine without a display. It behaves as a window that is
// always visible and active and never receives a message, so every run is a
// frame tick; closeDevice makes the next run answer false. It has a plain
// file system and the audio driver of its parameters, and (until the null
// video driver exists) no video driver.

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
