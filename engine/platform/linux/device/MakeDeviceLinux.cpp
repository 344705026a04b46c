#include "engine/core/device/DeviceBase.h"
#include "engine/platform/linux/device/CVQMDeviceLinux.h"
#include "engine/video/driver/VideoDriverTypes.h"

namespace qe {

DeviceBase* makeDevice(const DeviceCreationParameters& parameters)
{
    CVQMDeviceLinux* device = new CVQMDeviceLinux(parameters);
    if (!device->getVideoDriver() && parameters.driverType != static_cast<u32>(DriverType::Null)) {
        // Let the window go before the device does.
        device->closeDevice();
        device->run();
        device->release();
        return nullptr;
    }
    setDevice(device);
    return device;
}

} // namespace qe
