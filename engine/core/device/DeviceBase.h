#pragma once

// The process's one device. It owns the services of a run (drivers, file
// system, timer, settings, display modes), delivers events to its receivers
// and turns the frame tick into update and render events. Platform devices
// derive from it through PumpedDevice. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/events/IEventSource.h"
#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/core/text/String.h"

#include <utility>

namespace qe {

class AudioDriver;
class DisplayModeList;
class FileSystem;
class IWallClock;
class Properties;
class Scheduler;
class Timer;

// Services of higher layers, held by plain pointer. A slot stays null when
// its service cannot be made, and the device skips what needs it.
class CContentManager;
class CContentProcessorsManager;
class ProfileManager;
class SceneManager;
class SoundManager;
class SystemInfo;
class GlContext;
class VideoDriver;
class WindowCursor;

// One entry of the receiver list.
struct EventReceiver
{
    IEventListener* listener;
    s32 priority;

    // The heap sort orders by priority only.
    bool operator<(const EventReceiver& other) const { return priority < other.priority; }
    bool operator==(const EventReceiver& other) const
    {
        return listener == other.listener && priority == other.priority;
    }
};

class DeviceBase : public IEventListener, public IEventSource
{
public:
    // Log line written by every device construction, followed by the version.
    static constexpr const char* kVersionLogText = "VQM Game Engine version ";

    // Copies parameters, sets up the settings, timer, display modes and the
    // preallocated events, and logs the engine version. clock drives the
    // timer's real time; null means the operating system's clock.
    explicit DeviceBase(const DeviceCreationParameters& parameters, IWallClock* clock = nullptr);
    ~DeviceBase() override;
    DeviceBase(const DeviceBase&) = delete;
    DeviceBase& operator=(const DeviceBase&) = delete;

    // Offers the event to the receivers in ascending priority, skipping those
    // whose category mask shares no bit with it, until one handles it. The
    // list holds plain pointers: a receiver removes itself before it dies.
    bool routeToChildren(u32 phase, Event* event) override;

    // Replace the video part (or the audio part) of the creation parameters
    // and re-create the driver. The base has no drivers to make: false.
    virtual bool setVideoSettings(const DeviceCreationParameters& parameters);
    virtual bool setAudioSettings(u32 audioDriverType, bool audioUpdateThread);

    // One message or one frame tick; false when the program is to end. The
    // base has no message source: false.
    virtual bool run();

    // Logs "closeDevice() was called"; platform devices also close the window.
    virtual void closeDevice();

    // Adds listener with priority (lower numbers are delivered first) and
    // keeps the list sorted; false for null or a listener already listed.
    bool addEventReceiver(IEventListener* listener, s32 priority) override;

    // Takes listener out of the list, keeping the order of the others;
    // nothing when it is not listed.
    void removeEventReceiver(IEventListener* listener) override;

    // Factories: a new object the caller owns, or null when the device cannot
    // make one. The device neither keeps it nor adds it as a receiver.
    virtual CContentManager* createContentManager();
    // A scene manager whose scenes' schedulers register with this device.
    virtual SceneManager* createSceneManager();
    Scheduler* createScheduler() override;

    // The base device has no pointer of its own: false.
    bool getCursorPosition(vector2di& position) const override;

    // Window operations; the base has no window.
    virtual void setWindowCaption(const stringw& caption);
    virtual bool isWindowActive() const;
    virtual bool isWindowMinimized() const;
    virtual void hideWindow();
    virtual bool isFullscreen() const;
    virtual bool setGammaRamp(f32 red, f32 green, f32 blue, f32 brightness, f32 contrast);
    virtual bool getGammaRamp(f32& red, f32& green, f32& blue, f32& brightness, f32& contrast);
    virtual bool openURL(const stringw& url);

    // Sleeps ms milliseconds; with pauseTimer, the virtual clock stands still
    // meanwhile (when it was running).
    virtual void sleep(u32 milliseconds, bool pauseTimer);

    // Posts event to the device (dispatch with Broadcast).
    bool postEvent(Event* event);

    // Makes an event of the given class, posts it and drops it; true when a
    // receiver handled it.
    template <typename EventType, typename... Args>
    bool postNewEvent(Args&&... args)
    {
        RefPtr<EventType> event = makeRef<EventType>(std::forward<Args>(args)...);
        return postEvent(event.get());
    }

    // One frame tick: update events at least interval apart in steps of at
    // most step milliseconds, lag beyond maximumLag dropped, then a render
    // event (see the source for the rules).
    void tick(bool doUpdate, bool renderWhenIdle, u32 interval, u32 step, u32 maximumLag);

    // 0 is stored as 1.
    void setMinUpdateInterval(u32 milliseconds) { m_minUpdateInterval = milliseconds ? milliseconds : 1; }
    u32 getMinUpdateInterval() const { return m_minUpdateInterval; }
    void setMaxUpdateStep(u32 milliseconds) { m_maxUpdateStep = milliseconds ? milliseconds : 1; }
    u32 getMaxUpdateStep() const { return m_maxUpdateStep; }

    // Update events posted per step; above 1 the game runs faster.
    void setUpdateMultiplier(u32 multiplier) { m_updateMultiplier = multiplier; }
    u32 getUpdateMultiplier() const { return m_updateMultiplier; }

    // Updates go on while the window is inactive, except in fullscreen.
    void setRunInBackground(bool run) { m_runInBackground = run; }
    bool getRunInBackground() const { return m_runInBackground; }

    bool isExternalWindow() const { return m_externalWindow; }

    // Virtual time of the last update step.
    u32 getLastUpdateTime() const { return m_lastUpdateTime; }
    void setLastUpdateTime(u32 time) { m_lastUpdateTime = time; }

    // Service accessors; no reference is added.
    FileSystem* getFileSystem() const { return m_fileSystem.get(); }
    Timer* getTimer() const { return m_timer.get(); }
    WindowCursor* getCursorControl() const { return m_cursorControl.get(); }
    SystemInfo* getSystemInfo() const { return m_systemInfo.get(); }
    CContentProcessorsManager* getContentProcessorsManager() const { return m_contentProcessorsManager; }
    DisplayModeList* getDisplayModes() const { return m_displayModes.get(); }
    VideoDriver* getVideoDriver() const { return m_videoDriver.get(); }
    SoundManager* getSoundManager() const { return m_soundManager; }
    AudioDriver* getAudioDriver() const { return m_audioDriver.get(); }
    ProfileManager* getProfileManager() const { return m_profileManager.get(); }
    Properties* getSettings() const { return m_settings.get(); }
    const DeviceCreationParameters& getCreationParameters() const { return m_parameters; }

    // The receivers in delivery order.
    const array<EventReceiver>& getEventReceivers() const { return m_receivers; }
    bool isEventReceiver(const IEventListener* listener) const;

protected:
    DeviceCreationParameters& creationParameters() { return m_parameters; }
    void setExternalWindow(bool external) { m_externalWindow = external; }

    // The preallocated events, for the platform's message handling.
    MouseMoveEvent* getMouseMoveEvent() const { return m_mouseMoveEvent.get(); }

    // Service slots the platform devices fill; each takes its own reference
    // and releases the one it replaces.
    void setFileSystem(FileSystem* fileSystem);
    void setTimer(Timer* timer);
    void setDisplayModes(DisplayModeList* modes);
    void setSettings(Properties* settings);
    void setCursorControl(WindowCursor* cursor);
    void setSystemInfo(SystemInfo* systemInfo);

    // Makes the audio driver the creation parameters ask for and installs it
    // as installAudioDriver does. False, with a log line, when none could be
    // made.
    bool createAudioDriver();

    // Takes a reference to driver, logs its name, posts
    // AudioDriverCreatedEvent and adds it as a receiver. For drivers made
    // elsewhere too.
    void installAudioDriver(AudioDriver* driver);

    // Posts AudioDriverRemovedEvent, takes the driver out of the receivers and
    // releases it; nothing without a driver.
    void releaseAudioDriver();

    // Stores the audio part, drops the current driver and makes a new one;
    // the body of the platform devices' setAudioSettings.
    bool applyAudioSettings(u32 audioDriverType, bool audioUpdateThread);

    // Makes the video driver of the creation parameters' driver type (the
    // null driver for type 0) over the file system and posts
    // VideoDriverCreatedEvent. False (with a log line) when none could be
    // made. The platform devices prepare their window first.
    bool createVideoDriver();

    // As createVideoDriver; a type whose driver this build lacks gets the
    // OpenGL driver instead where the device has it, else the null driver,
    // logged, so that a window's frame loop runs.
    bool createVideoDriverOrNull();

    // Whether this build has no driver of driverType: Direct3D 8 and 9 and
    // OpenGL in the base; a platform device names what it lacks.
    virtual bool lacksVideoDriver(u32 driverType) const;

    // The GL context of the device's window, for the OpenGL driver, which
    // owns it from then on; null (the base, a device without a window) makes
    // the driver fail.
    virtual GlContext* createGlContext();

    // Posts VideoDriverRemovedEvent and releases the driver; nothing without one.
    void releaseVideoDriver();

    // Stores the video part of parameters, drops the current driver and makes
    // a new one; the body of a windowless device's setVideoSettings.
    bool applyVideoSettings(const DeviceCreationParameters& parameters);

    // Called last in a platform device's construction, after its window,
    // drivers and file system: makes the profile manager and the sound
    // manager (a receiver of priority 1 that sends its finished events back
    // here), and restarts the update clock so that the first tick finds no
    // lag.
    void createSharedServices();

private:
    bool postEventToReceivers(u32 phase, Event* event);

    // Receivers copied onto the stack per delivery before the copy moves to
    // the heap; the tick delivers every frame and should not allocate.
    static constexpr u32 kInlineSnapshot = 32;

    DeviceCreationParameters m_parameters;
    RefPtr<Properties> m_settings;
    RefPtr<FileSystem> m_fileSystem;
    RefPtr<Timer> m_timer;
    RefPtr<WindowCursor> m_cursorControl;
    RefPtr<SystemInfo> m_systemInfo;
    CContentProcessorsManager* m_contentProcessorsManager = nullptr;
    RefPtr<DisplayModeList> m_displayModes;
    RefPtr<VideoDriver> m_videoDriver;
    SoundManager* m_soundManager = nullptr;
    RefPtr<AudioDriver> m_audioDriver;
    RefPtr<ProfileManager> m_profileManager;
    u32 m_minUpdateInterval = 5;
    u32 m_maxUpdateStep = 15;
    u32 m_lastUpdateTime = 0;
    u32 m_updateMultiplier = 1;
    bool m_externalWindow = false;
    bool m_runInBackground = false;
    RefPtr<RenderEvent> m_renderEvent;
    RefPtr<UpdateEvent> m_updateEvent;
    RefPtr<MouseMoveEvent> m_mouseMoveEvent;
    array<EventReceiver> m_receivers;
};

// The process's device, made by makeDevice with default parameters when
// there is none. Main thread only.
DeviceBase* getDevice();

// The process's device, or null; never makes one.
DeviceBase* getExistingDevice();

// Makes the platform's device and installs it as the process's device; null
// when it cannot be made. Defined by the platform code.
DeviceBase* makeDevice(const DeviceCreationParameters& parameters);

// Installs device as the process's device (no reference is taken; the
// device's destructor uninstalls it). Null uninstalls.
void setDevice(DeviceBase* device);

} // namespace qe
