/*
 * Decides from the device's cooperative level whether a frame can be drawn after a loss, waiting
 * at most once, and maps DeviceResult values to the log texts for failed presents and resets.
 */
#include "engine/d3d/common/D3D9DeviceLoss.h"

namespace qe::d3d9 {

bool recoverLostDevice(LostDevice& device)
{
    // A device still lost after one wait of kLostDeviceWaitMs makes this frame skip drawing, and
    // the next frame asks again. For example, Lost followed by NotReset after the wait leads to a
    // reset, and the frame is drawn only if that reset succeeds.
    DeviceResult level = device.testCooperativeLevel();
    if (level == DeviceResult::DeviceLost) {
        device.sleep(kLostDeviceWaitMs);
        level = device.testCooperativeLevel();
        if (level == DeviceResult::DeviceLost)
            return false;
    }
    if (level == DeviceResult::DeviceNotReset)
        return device.reset();
    // Ok, and any other result not handled above, lets the frame be drawn.
    return true;
}

const char* presentFailureText(DeviceResult result)
{
    switch (result) {
    case DeviceResult::DeviceLost:
        return "Present failed: DIRECT3D9 device lost.";
    case DeviceResult::InvalidCall:
        return "Present failed: Invalid Call";
    case DeviceResult::DeviceRemoved:
        return "Present failed: Device removed.";
    default:
        return "DIRECT3D9 present failed.";
    }
}

const char* resetFailureText(DeviceResult result)
{
    switch (result) {
    case DeviceResult::OutOfVideoMemory:
        return "Resetting failed due to out of memory.";
    case DeviceResult::DriverInternalError:
        return "Resetting failed due to internal error.";
    case DeviceResult::DeviceLost:
        return "Resetting failed due to device lost.";
    case DeviceResult::DeviceNotReset:
        return "Resetting failed due to not reset.";
    case DeviceResult::InvalidCall:
        return "Resetting failed due to invalid call.";
    case DeviceResult::DeviceRemoved:
        return "Resetting failed due to device removed.";
    default:
        // Unlike the other texts, this one ends in a colon and a space rather than a full stop.
        return "Resetting failed due to unknown reason: ";
    }
}

} // namespace qe::d3d9
