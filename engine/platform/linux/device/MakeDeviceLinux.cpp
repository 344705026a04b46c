#include "engine/core/device/DeviceBase.h"
#include "engine/core/device/HeadlessDevice.h"

namespace qe {

// The platform's device is made here. Until it exists, a headless device
// stands in for it.
DeviceBase* makeDevice(const DeviceCreationParameters& parameters)
{
    DeviceBase* device = new HeadlessDevice(parameters);
    setDevice(device);
    return device;
}

} // namespace qe
