/*
 * Drives a PumpedDevice with no window system. Input comes only through sendWindowInput, and
 * pumpMessage never dispatches a message, so each run is a tick until a Destroy input posts the
 * quit that the next pump reports.
 */
#include "engine/core/device/HeadlessDevice.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/system/EngineServices.h"

namespace qe {

HeadlessDevice::HeadlessDevice(const DeviceCreationParameters& parameters, IWallClock* clock)
    : PumpedDevice(parameters, clock)
{
    // The device keeps the file system, so this function drops the reference that new gave it.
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

bool HeadlessDevice::sendWindowInput(const WindowInput& input)
{
    const bool consumed = handleWindowInput(input);
    // A default window procedure would destroy the window after an unhandled close request; this
    // does the same.
    if (input.type == WindowInputType::CloseRequest && !consumed)
        handleWindowInput(WindowInput::of(WindowInputType::Destroy));
    return consumed;
}

void HeadlessDevice::resizeWindow(s32 width, s32 height)
{
    sendWindowInput(WindowInput::size(width, height));
}

bool HeadlessDevice::setAudioSettings(u32 audioDriverType, bool audioUpdateThread)
{
    return applyAudioSettings(audioDriverType, audioUpdateThread);
}

void HeadlessDevice::closeDevice()
{
    PumpedDevice::closeDevice();
    // Destroy marks the window closed and posts the quit, so a later run answers false.
    if (!m_window.closed)
        sendWindowInput(WindowInput::of(WindowInputType::Destroy));
}

// wait is ignored: no message ever arrives to wait for.
PumpResult HeadlessDevice::pumpMessage(bool)
{
    if (m_quitPosted) {
        m_quitPosted = false;
        return PumpResult::Quit;
    }
    return PumpResult::None;
}

} // namespace qe
