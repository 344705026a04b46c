#include "engine/core/device/DeviceBase.h"
#include "engine/platform/win32/device/CVQMDeviceWin32.h"
#include "engine/video/driver/VideoDriverTypes.h"

namespace qe {

DeviceBase* makeDevice(const DeviceCreationParameters& parameters)
{
    CVQMDeviceWin32* device = new CVQMDeviceWin32(parameters);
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
