/*
 * Builds the Win32 device from the creation parameters and passes it to keepMadeDevice.
 */
#include "engine/platform/win32/device/CVQMDeviceWin32.h"

namespace qe {

DeviceBase* makeDevice(const DeviceCreationParameters& parameters)
{
    return keepMadeDevice(new CVQMDeviceWin32(parameters), parameters);
}

} // namespace qe
