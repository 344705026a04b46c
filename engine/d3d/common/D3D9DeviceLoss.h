#pragma once

// How the Direct3D 9 driver gets a lost device back at the start of a frame,
// and the log texts of failed presents and resets. The device is reached
// through LostDevice, so the decision runs without one in tests.

#include "engine/core/base/Types.h"
#include "engine/d3d/common/D3D9Values.h"

namespace qe::d3d9 {

// Milliseconds a frame waits for a lost device before it asks again.
inline constexpr u32 kLostDeviceWaitMs = 100;

class LostDevice
{
public:
    virtual ~LostDevice() = default;
    // Whether the device can draw again (Ok), is still lost, or waits to be reset.
    virtual DeviceResult testCooperativeLevel() = 0;
    virtual void sleep(u32 milliseconds) = 0;
    // Resets the device; false when that failed.
    virtual bool reset() = 0;
};

// True when a frame may be drawn on a device that was lost: the device is
// asked, and asked again after a wait while it is lost; a device that waits
// for its reset is reset.
bool recoverLostDevice(LostDevice& device);

// The warning logged for a failed present.
const char* presentFailureText(DeviceResult result);

// The warning logged for a failed reset.
const char* resetFailureText(DeviceResult result);

} // namespace qe::d3d9
