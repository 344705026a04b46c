#pragma once

// Plays sound cues by name. Keeps the registered cue templates, the
// instances that are playing, and per sound group the limits, fade times,
// volume and pause flag. The device owns the one manager, feeds it update
// events and driver changes, and receives the finished events of cues that
// ask for it. Main thread only.

#include "engine/audio/driver/AudioDriver.h"
#include "engine/audio/sound/SoundCue.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"

namespace qe {

// What a full group does with one more cue.
enum class SoundOverflow : s32
{
    Refuse = 0,     // the new cue does not play
    StopOldest = 1, // the oldest counted instance stops (with the stop fade)
    // Any other value lets the new cue play.
};

struct SoundGroupSettings
{
    // A SoundOverflow value; others allow every cue.
    s32 overflowPolicy = static_cast<s32>(SoundOverflow::Refuse);
    s32 stopFadeMs = 0; // used by stop requests that pass 0
    s32 playFadeMs = 0; // used by play requests that pass 0
    s32 maxPlaying = 0; // 0: no limit; compared unsigned
    f32 volume = 1.0f;
    bool paused = false; // cues of the group start paused
};

class SoundManager : public IEventListener
{
public:
    // As a group: the master volume that scales every cue. As an argument of
    // stopGroup, pauseGroup and reapplyVolume: every group.
    static constexpr s32 kMasterGroup = -1;
    static constexpr s32 kAllGroups = -1;

    // Takes a reference to driver; without one the silent driver stands in.
    explicit SoundManager(AudioDriver* driver);
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    static const MessageMap& getEventTable();

    // Where finished events of cues that track their play states go (the
    // device, delivered to its receivers); null sends them nowhere. Not
    // counted.
    void setEventTarget(IEventListener* target) { m_eventTarget = target; }

    // Keeps template under its name, with a reference, and makes this its
    // owner; false, with nothing changed, when the name is taken.
    bool registerCue(SoundCue* cue);

    // Lets go of every template and playing instance of the group.
    void removeGroup(s32 groupId);

    // The template's new instance (see SoundCue::play), or null. fadeMs 0
    // takes the group's play fade.
    SoundCue* playCue(NameId name, bool onlyIfNotPlaying, s32 fadeMs);

    // Stops the first playing instance of the name; fadeMs 0 takes its
    // group's stop fade. The instance leaves the list when it has ended.
    void stopCue(NameId name, s32 fadeMs);

    // Stops the group's instances (every instance for kAllGroups) at once.
    void stopGroup(s32 groupId);

    // For a group, also remembers the flag so that its later cues start
    // paused; kAllGroups pauses or resumes everything and remembers nothing.
    void pauseGroup(bool paused, s32 groupId);

    // Whether an instance of the group or name is listed, in whatever state.
    bool isGroupPlaying(s32 groupId) const;
    bool isCuePlaying(NameId name) const;

    // 1 for a group never set.
    f32 getGroupVolume(s32 groupId) const;
    void setGroupVolume(f32 volume, s32 groupId);

    // Recomputes the effective volume of the group's templates and instances
    // (all of them for kAllGroups).
    void reapplyVolume(s32 groupId);

    // The group's settings, made with the defaults on first use; callers
    // write the fields directly.
    SoundGroupSettings& getGroupSettings(s32 groupId);

    // Whether a cue of this group may start now; may stop the group's oldest
    // instance to make room.
    bool canPlay(SoundCue* cue);

    // Appends an instance to the playing list, which takes a reference.
    void addPlaying(SoundCue* instance);

    // Updates every instance and drops those that have ended, each with a
    // finished event. Never handles the update.
    bool onUpdate(UpdateEvent* event);

    bool onAudioDriverRemoved(AudioDriverRemovedEvent* event);
    bool onAudioDriverCreated(AudioDriverCreatedEvent* event);

    AudioDriver* getAudioDriver() const { return m_driver.get(); }
    SoundCue* findCue(NameId name) const;
    const array<SoundCue*>& getPlaying() const { return m_playing; }

private:
    // Holds driver, or the silent driver when it is null.
    void useDriver(AudioDriver* driver);

    void dropInstance(SoundCue* instance, u32 index);

    RefPtr<AudioDriver> m_driver;
    IEventListener* m_eventTarget = nullptr;
    map<s32, SoundGroupSettings> m_groups;
    map<NameId, SoundCue*> m_templates;
    array<SoundCue*> m_playing;
};

// The manager the device made, for nodes and game code that play cues by
// name. No reference is held; null without a device.
SoundManager* getCurrentSoundManager();

// Called by the device as it makes and drops its manager.
void setCurrentSoundManager(SoundManager* manager);

} // namespace qe
