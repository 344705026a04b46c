#include "engine/core/device/HeadlessDevice.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/system/EngineServices.h"

namespace qe {

HeadlessDevice::HeadlessDevice(const DeviceCreationParameters& parameters, IWallClock* clock)
    : PumpedDevice(parameters, clock)
{
    FileSystem* fileSystem = new FileSystem(EngineServices::instance()->getRandomGenerator());
    setFileSystem(fileSystem);
    fileSystem->release();

    m_window.visible = true;
    m_window.active = true;

    createAudioDriver();
    createSharedServices();
}

bool HeadlessDevice::setAudioSettings(u32 audioDriverType, bool audioUpdateThread)
{
    return applyAudioSettings(audioDriverType, audioUpdateThread);
}

void HeadlessDevice::closeDevice()
{
    PumpedDevice::closeDevice();
    m_window.closed = true;
}

PumpResult HeadlessDevice::pumpMessage(bool)
{
    return PumpResult::None;
}

} // namespace qe
