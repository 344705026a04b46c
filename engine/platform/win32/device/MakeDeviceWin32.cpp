#include "engine/core/device/DeviceBase.h"
#include "engine/core/device/HeadlessDevice.h"

namespace qe {

DeviceBase* makeDevice(const DeviceCreationParameters& parameters)
{
    DeviceBase* device = new HeadlessDevice(parameters);
    setDevice(device);
    return device;
}

} // namespace qe
