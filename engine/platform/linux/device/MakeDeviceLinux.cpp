/*
 * Builds the Linux device for parameters and hands it to keepMadeDevice.
 */
#include "engine/platform/linux/device/CVQMDeviceLinux.h"

namespace qe {

DeviceBase* makeDevice(const DeviceCreationParameters& parameters)
{
    return keepMadeDevice(new CVQMDeviceLinux(parameters), parameters);
}

} // namespace qe
