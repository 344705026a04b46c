#include "engine/core/device/HeadlessDevice.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/system/EngineServices.h"

namespace qe {

HeadlessDevice::HeadlessDevice(const DeviceCreationParameters& parameters, IWallClock* clock)
    : PumpedDevice(parameters, clock), m_clientWidth(parameters.width), m_clientHeight(parameters.height)
{
    FileSystem* fileSystem = new FileSystem(EngineServices::instance()->getRandomGenerator());
    setFileSystem(fileSystem);
    fileSystem->release();

    m_window.visible = true;
    m_window.active = true;

    createAudioDriver();
    createVideoDriver();
    createSharedServices();
}

bool HeadlessDevice::setVideoSettings(const DeviceCreationParameters& parameters)
{
    return applyVideoSettings(parameters);
}

void HeadlessDevice::resizeWindow(s32 width, s32 height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    m_window.resizePending = true;
}

void HeadlessDevice::getClientSize(s32& width, s32& height) const
{
    width = m_clientWidth;
    height = m_clientHeight;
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
