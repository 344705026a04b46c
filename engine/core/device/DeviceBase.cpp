#include "engine/core/device/DeviceBase.h"

#include "engine/audio/driver/NullAudioDriver.h"
#include "engine/audio/openal/OpenALAudioDriver.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/audio/sound/SoundPack.h"
#include "engine/core/base/Assert.h"
#include "engine/core/device/DataFolderNames.h"
#include "engine/core/device/DisplayModeList.h"
#include "engine/core/device/WindowCursor.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/profiles/ProfileManager.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Logger.h"
#include "engine/core/system/Timer.h"
#include "engine/d3d/d3d8/MakeD3D8Driver.h"
#include "engine/d3d/MakeD3D9Driver.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/platform/OsClock.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/properties/Parameters.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/driver/NullVideoDriver.h"
#include "engine/video/opengl/MakeOpenGLDriver.h"

#include <algorithm>

namespace qe {

namespace {

// Not locked: the device is made and reached on the main thread only.
DeviceBase* g_device = nullptr;

// Receiver priorities of the audio driver and the sound manager.
constexpr s32 kAudioDriverPriority = 1;
constexpr s32 kSoundManagerPriority = 1;
// The processors take a new driver before any content manager rebuilds.
constexpr s32 kContentProcessorsPriority = -1;

} // namespace

DeviceBase::DeviceBase(const DeviceCreationParameters& parameters, IWallClock* clock) : m_parameters(parameters)
{
    setCategoryMask(0xFFFFFFFFu);

    m_settings = makeRef<Properties>(nullptr);
    m_settings->setStringW(DataFolderNames::kPublisherSetting, stringw("VQM"));
    m_settings->setStringW(DataFolderNames::kTitleSetting, stringw("VQM Title"));
    m_settings->setStringW("TitleCaption", stringw("VQM Title"));

    m_displayModes = makeRef<DisplayModeList>();
    m_timer = makeRef<Timer>(clock);

    m_renderEvent = makeRef<RenderEvent>();
    m_updateEvent = makeRef<UpdateEvent>(1);
    m_mouseMoveEvent = makeRef<MouseMoveEvent>(0, 0, 0);

    string line(kVersionLogText);
    line.append(m_parameters.getEngineVersion());
    getLogger()->log(line, LogLevel::INF);
}

DeviceBase::~DeviceBase()
{
    // The sound manager's cues hold sounds, which go before their driver.
    if (m_soundManager) {
        if (getCurrentSoundManager() == m_soundManager)
            setCurrentSoundManager(nullptr);
        removeEventReceiver(m_soundManager);
        m_soundManager->setEventTarget(nullptr);
        m_soundManager->release();
        m_soundManager = nullptr;
    }
    if (AudioDriver* driver = m_audioDriver.get()) {
        removeEventReceiver(driver);
        if (getCurrentAudioDriver() == driver)
            setCurrentAudioDriver(nullptr);
    }
    m_audioDriver.reset();
    m_videoDriver.reset();
    m_profileManager.reset();
    if (m_contentProcessorsManager) {
        removeEventReceiver(m_contentProcessorsManager);
        m_contentProcessorsManager->release();
        m_contentProcessorsManager = nullptr;
    }
    m_fileSystem.reset();
    m_systemInfo.reset();
    m_cursorControl.reset();
    m_displayModes.reset();
    if (getDeviceTimer() == m_timer.get())
        setDeviceTimer(nullptr);
    m_timer.reset();
    m_settings.reset();
    m_renderEvent.reset();
    m_updateEvent.reset();
    m_mouseMoveEvent.reset();
    if (g_device == this)
        g_device = nullptr;
    m_receivers.clear();
}

bool DeviceBase::routeToChildren(u32 phase, Event* event)
{
    return postEventToReceivers(phase, event);
}

bool DeviceBase::postEventToReceivers(u32 phase, Event* event)
{
    QE_ASSERT(event);
    if (!event)
        return false;

    // Receivers may add and remove receivers while they are called, so the
    // walk runs over a copy and checks each entry against the live list: a
    // receiver added now waits for the next event, one removed now is skipped,
    // one removed and added again is still called.
    const u32 count = m_receivers.size();
    EventReceiver inlineSnapshot[kInlineSnapshot];
    array<EventReceiver> heapSnapshot;
    const EventReceiver* snapshot = inlineSnapshot;
    if (count <= kInlineSnapshot) {
        std::copy(m_receivers.begin(), m_receivers.end(), inlineSnapshot);
    } else {
        heapSnapshot = m_receivers;
        snapshot = heapSnapshot.pointer();
    }

    const u32 eventCategories = event->getCategoryMask();
    for (u32 i = 0; i < count; ++i) {
        IEventListener* listener = snapshot[i].listener;
        if (!isEventReceiver(listener))
            continue;
        if ((listener->getCategoryMask() & eventCategories) == 0)
            continue;
        if (listener->dispatch(phase, event))
            return true;
    }
    return false;
}

bool DeviceBase::isEventReceiver(const IEventListener* listener) const
{
    for (const EventReceiver& receiver : m_receivers)
        if (receiver.listener == listener)
            return true;
    return false;
}

bool DeviceBase::setVideoSettings(const DeviceCreationParameters&)
{
    return false;
}

bool DeviceBase::setAudioSettings(u32, bool)
{
    return false;
}

bool DeviceBase::run()
{
    return false;
}

void DeviceBase::closeDevice()
{
    getLogger()->log("closeDevice() was called", LogLevel::INF);
}

bool DeviceBase::addEventReceiver(IEventListener* listener, s32 priority)
{
    if (!listener || isEventReceiver(listener))
        return false;
    m_receivers.push_back({listener, priority});
    // The heap sort on 1-based positions fixes where equal priorities end up;
    // receivers of equal priority are delivered in that order.
    if (m_receivers.size() >= 2)
        m_receivers.sort();
    return true;
}

void DeviceBase::removeEventReceiver(IEventListener* listener)
{
    for (u32 i = 0; i < m_receivers.size(); ++i) {
        if (m_receivers[i].listener == listener) {
            m_receivers.erase(i);
            return;
        }
    }
}

CContentManager* DeviceBase::createContentManager()
{
    return new CContentManager(m_videoDriver.get(), m_fileSystem.get(), m_contentProcessorsManager);
}

SceneManager* DeviceBase::createSceneManager()
{
    return new SceneManager(ContentKey(), nullptr, nullptr, this);
}

Scheduler* DeviceBase::createScheduler()
{
    return new Scheduler;
}

bool DeviceBase::getCursorPosition(vector2di&) const
{
    return false;
}

void DeviceBase::setWindowCaption(const stringw&)
{
}

bool DeviceBase::isWindowActive() const
{
    return false;
}

bool DeviceBase::isWindowMinimized() const
{
    return false;
}

void DeviceBase::hideWindow()
{
}

bool DeviceBase::isFullscreen() const
{
    return m_parameters.fullscreen;
}

bool DeviceBase::setGammaRamp(f32, f32, f32, f32, f32)
{
    return false;
}

bool DeviceBase::getGammaRamp(f32&, f32&, f32&, f32&, f32&)
{
    return false;
}

bool DeviceBase::openURL(const stringw&)
{
    return false;
}

void DeviceBase::sleep(u32 milliseconds, bool pauseTimer)
{
    if (pauseTimer && !m_timer->isStopped()) {
        m_timer->stop();
        os::sleepMilliseconds(milliseconds);
        m_timer->start();
    } else {
        os::sleepMilliseconds(milliseconds);
    }
}

bool DeviceBase::postEvent(Event* event)
{
    return dispatch(EventRoute::Broadcast, event);
}

void DeviceBase::tick(bool doUpdate, bool renderWhenIdle, u32 interval, u32 step, u32 maximumLag)
{
    // All times are u32 milliseconds of virtual time and wrap at 2^32.
    if (!doUpdate && !renderWhenIdle) {
        if (!m_timer->isStopped())
            m_timer->stop();
        return;
    }

    if (m_cursorControl)
        m_cursorControl->updatePosition();

    if (!doUpdate) {
        // Rendering while idle: game time stands still.
        if (!m_timer->isStopped())
            m_timer->stop();
        postEvent(m_renderEvent.get());
        return;
    }

    if (m_timer->isStopped())
        m_timer->start();
    const u32 now = m_timer->getTime();

    // Lag beyond the maximum is dropped. A multiplier above 1 can leave the
    // last update ahead of now; the wrapped difference is then huge and the
    // last update restarts at now - maximumLag as well.
    if (now - m_lastUpdateTime > maximumLag)
        m_lastUpdateTime = now - maximumLag;

    // Pending time is now at most maximumLag. It is taken as a difference,
    // never as last + x against now: such sums wrap (near 2^32, or just after
    // start-up) and would stall updates or spin the step loop below.
    const u32 pending = now - m_lastUpdateTime;
    if (pending < interval) {
        if (renderWhenIdle)
            postEvent(m_renderEvent.get());
        return;
    }

    // A multiplier of 0 would post no update yet never advance the clock
    // (and step 0 would never leave the loop): both count as 1.
    const u32 multiplier = m_updateMultiplier ? m_updateMultiplier : 1;
    if (step == 0)
        step = 1;

    UpdateEvent* update = m_updateEvent.get();
    if (pending > step) {
        // More than one step pending: work it off in whole steps; what is
        // left of a step stays pending. Each step is posted multiplier times
        // and counts that many times, so last can pass now.
        s64 left = pending;
        do {
            update->elapsed = step;
            for (u32 i = 0; i < multiplier; ++i)
                postEvent(update);
            m_lastUpdateTime += step * multiplier;
            left -= static_cast<s64>(step) * multiplier;
        } while (left >= static_cast<s64>(step));
    } else {
        update->elapsed = pending;
        postEvent(update);
        m_lastUpdateTime = now;
        for (u32 i = 1; i < multiplier; ++i)
            postEvent(update);
        m_lastUpdateTime += pending * (multiplier - 1);
    }

    postEvent(m_renderEvent.get());
}

void DeviceBase::setFileSystem(FileSystem* fileSystem)
{
    m_fileSystem.assign(fileSystem);
}

void DeviceBase::setTimer(Timer* timer)
{
    if (getDeviceTimer() == m_timer.get())
        setDeviceTimer(timer);
    m_timer.assign(timer);
}

void DeviceBase::setDisplayModes(DisplayModeList* modes)
{
    m_displayModes.assign(modes);
}

void DeviceBase::setSettings(Properties* settings)
{
    m_settings.assign(settings);
}

void DeviceBase::setCursorControl(WindowCursor* cursor)
{
    m_cursorControl.assign(cursor);
}

void DeviceBase::setSystemInfo(SystemInfo* systemInfo)
{
    m_systemInfo.assign(systemInfo);
}

bool DeviceBase::createAudioDriver()
{
    AudioDriver* driver = nullptr;
    switch (m_parameters.audioDriverType) {
    case 0:
        driver = new NullAudioDriver(m_parameters.getAudioParameters(), m_fileSystem.get(),
                                     EngineServices::instance()->getSoundDecoderRegistry());
        break;
    case 1:
        driver = createOpenALAudioDriver(m_parameters.getAudioParameters(), m_fileSystem.get(),
                                         EngineServices::instance()->getSoundDecoderRegistry());
        if (!driver)
            getLogger()->log("Could not create OpenAL Audio Driver.", LogLevel::ERR);
        break;
    case 3:
        getLogger()->log("Qt Audio Driver was not compiled into this dll. Try another one.", LogLevel::ERR);
        break;
    default:
        getLogger()->log("Unable to create audio driver of unknown type.", LogLevel::ERR);
        break;
    }
    if (!driver)
        return false;
    installAudioDriver(driver);
    driver->release();
    return true;
}

void DeviceBase::installAudioDriver(AudioDriver* driver)
{
    if (!driver)
        return;
    m_audioDriver.assign(driver);
    setCurrentAudioDriver(driver);
    logLine(LogLevel::INF, "Using audio: ", driver->getName());
    postNewEvent<AudioDriverCreatedEvent>(driver);
    addEventReceiver(driver, kAudioDriverPriority);
}

void DeviceBase::releaseAudioDriver()
{
    if (!m_audioDriver)
        return;
    postNewEvent<AudioDriverRemovedEvent>();
    removeEventReceiver(m_audioDriver.get());
    if (getCurrentAudioDriver() == m_audioDriver.get())
        setCurrentAudioDriver(nullptr);
    m_audioDriver.reset();
}

bool DeviceBase::applyAudioSettings(u32 audioDriverType, bool audioUpdateThread)
{
    m_parameters.audioDriverType = audioDriverType;
    m_parameters.audioUpdateThread = audioUpdateThread;
    releaseAudioDriver();
    return createAudioDriver();
}

bool DeviceBase::createVideoDriver()
{
    VideoDriver* driver = nullptr;
    switch (m_parameters.driverType) {
    case static_cast<u32>(DriverType::Null):
        driver = createNullDriver(m_parameters, m_fileSystem.get());
        break;
    case static_cast<u32>(DriverType::Direct3D9):
        driver = makeD3D9Driver(m_parameters, m_fileSystem.get());
        if (!driver)
            getLogger()->log("Could not create DIRECT3D9 Driver.", LogLevel::ERR);
        break;
    case static_cast<u32>(DriverType::Direct3D8):
        driver = makeD3D8Driver(m_parameters, m_fileSystem.get());
        if (!driver)
            getLogger()->log("Could not create DIRECT3D8 Driver.", LogLevel::ERR);
        break;
    case static_cast<u32>(DriverType::OpenGL):
        driver = makeOpenGLDriver(m_parameters, m_fileSystem.get(), createGlContext());
        if (!driver)
            getLogger()->log("Could not create OpenGL driver.", LogLevel::ERR);
        break;
    case static_cast<u32>(DriverType::OpenGLES1):
        getLogger()->log("OpenGLES1 driver was not compiled in.", LogLevel::ERR);
        break;
    case static_cast<u32>(DriverType::OpenGLES2):
        getLogger()->log("OpenGLES2 driver was not compiled in.", LogLevel::ERR);
        break;
    default:
        getLogger()->log("Unable to create video driver of unknown type.", LogLevel::ERR);
        break;
    }
    if (!driver)
        return false;
    m_videoDriver = RefPtr<VideoDriver>::adopt(driver);
    // Every driver derives from the null driver, whose frame counter reads
    // the device's clock.
    if (NullVideoDriver* base = dynamic_cast<NullVideoDriver*>(driver))
        base->setTimer(m_timer.get());
    postNewEvent<VideoDriverCreatedEvent>(driver);
    return true;
}

bool DeviceBase::createVideoDriverOrNull()
{
    if (createVideoDriver())
        return true;
    if (!lacksVideoDriver(m_parameters.driverType))
        return false;
    // OpenGL is the game's last choice of driver, so it stands in first.
    const u32 openGL = static_cast<u32>(DriverType::OpenGL);
    if (m_parameters.driverType != openGL && !lacksVideoDriver(openGL)) {
        getLogger()->log("Falling back to the OpenGL driver.", LogLevel::WRN);
        m_parameters.driverType = openGL;
        if (createVideoDriver())
            return true;
    }
    getLogger()->log("Falling back to the null video driver.", LogLevel::WRN);
    m_parameters.driverType = static_cast<u32>(DriverType::Null);
    return createVideoDriver();
}

bool DeviceBase::lacksVideoDriver(u32 driverType) const
{
    return driverType == static_cast<u32>(DriverType::Direct3D8) ||
           driverType == static_cast<u32>(DriverType::Direct3D9) || driverType == static_cast<u32>(DriverType::OpenGL);
}

GlContext* DeviceBase::createGlContext()
{
    return nullptr;
}

void DeviceBase::releaseVideoDriver()
{
    if (!m_videoDriver)
        return;
    postNewEvent<VideoDriverRemovedEvent>();
    m_videoDriver.reset();
}

bool DeviceBase::applyVideoSettings(const DeviceCreationParameters& parameters)
{
    m_parameters.copyVideoPart(parameters);
    releaseVideoDriver();
    return createVideoDriver();
}

void DeviceBase::createSharedServices()
{
    m_profileManager = makeRef<ProfileManager>(m_fileSystem.get(), &Parameters::makeProfileSet);
    // Sound packs are made by the content layer, which cannot see them.
    setSoundPackMaker(&SoundPack::create);
    // The node factory knows only the framework's classes until the layer
    // that holds the standard ones registers them.
    registerStandardNodes(qe::getNodeFactory());
    // Nodes below the device read real time from its timer.
    setDeviceTimer(m_timer.get());
    if (!m_soundManager) {
        m_soundManager = new SoundManager(m_audioDriver.get());
        m_soundManager->setEventTarget(this);
        addEventReceiver(m_soundManager, kSoundManagerPriority);
        setCurrentSoundManager(m_soundManager);
    }
    if (!m_contentProcessorsManager) {
        m_contentProcessorsManager = new CContentProcessorsManager(
            m_videoDriver.get(), m_audioDriver.get(), m_fileSystem.get(), EngineServices::instance()->getNodeFactory());
        registerStandardProcessors(*m_contentProcessorsManager);
        addEventReceiver(m_contentProcessorsManager, kContentProcessorsPriority);
    }
    m_lastUpdateTime = m_timer->getTime();
}

DeviceBase* getDevice()
{
    if (!g_device)
        makeDevice(DeviceCreationParameters());
    return g_device;
}

DeviceBase* getExistingDevice()
{
    return g_device;
}

void setDevice(DeviceBase* device)
{
    g_device = device;
}

} // namespace qe
