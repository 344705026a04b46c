#pragma once

// A sound that plays by name: its alternative tracks, group, volume, loop
// flag and fades. What the manager registers is only a pattern; each play
// clones it into a fresh instance with track copies of its own, so several
// instances of one name can overlap. Instances belong to the manager until
// they end. Main thread only.

#include "engine/audio/driver/ISound.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"

namespace qe {

class CContentManager;
class SoundManager;
class XmlReader;

enum class SoundFade : s32
{
    None = 0,
    In = 1,
    Out = 2,
};

// How a cue's files load: as the driver decides by size, always streamed, or
// always decoded whole.
enum class SoundStreaming : s32
{
    BySize = 0,
    Always = 1,
    Never = 2,
};

class SoundCue : public IEventListener
{
public:
    // A stop asks for a fade only once the instance has been updated this
    // long; a younger one stops at once.
    static constexpr u32 kMinimumAgeForStopFade = 50;

    // The group of cues that belong to no group but the master one.
    static constexpr s32 kNoGroup = -1;

    explicit SoundCue(NameId name);

    // A cue of one track: the sound file at path (relative to the content
    // manager's current folder), loaded when the device has an audio driver.
    SoundCue(CContentManager* contentManager, const stringw& path, s32 groupId, NameId name);

    ~SoundCue() override;
    SoundCue(const SoundCue&) = delete;
    SoundCue& operator=(const SoundCue&) = delete;

    // A cue handles no events itself; its pre- and post-listeners hear the
    // finished event of the instance.
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    // Reads a "SoundCue" element the reader stands on, loading its tracks
    // through contentManager.
    void loadFromXml(XmlReader* reader, CContentManager* contentManager);

    // On a template: a new playing instance, owned by the manager's playing
    // list (no reference for the caller), or null when there is no owner,
    // the manager refuses, or no track starts. fadeMs > 0 fades it in.
    SoundCue* play(s32 fadeMs);

    // Advances fades and moves on to the next track when one has ended.
    void update(u32 milliseconds);

    // fadeMs > 0 fades out an instance that has played long enough and is
    // not paused; otherwise it stops at once.
    void stop(s32 fadeMs);

    void setPaused(bool paused);

    // Stopped once no track sounds; Paused while the track is paused.
    SoundState getState() const;

    // The current track's played time; 0 without one.
    f32 getPlayedTime() const;

    // Volume x master volume x group volume, set on every track.
    void updateVolume();

    // Takes a reference to sound.
    void addTrack(ISound* sound);
    const array<ISound*>& getTracks() const { return m_tracks; }

    // -1 while no track sounds.
    s32 getCurrentTrack() const { return m_currentTrack; }

    NameId getName() const { return m_name; }
    s32 getGroupId() const { return m_groupId; }
    void setGroupId(s32 groupId) { m_groupId = groupId; }
    f32 getVolume() const { return m_volume; }
    void setVolume(f32 volume) { m_volume = volume; }
    f32 getEffectiveVolume() const { return m_effectiveVolume; }
    bool isLooping() const { return m_loop; }
    void setLooping(bool loop) { m_loop = loop; }

    // Whether the finished event also goes to the device's receivers.
    bool getTrackPlayStates() const { return m_trackPlayStates; }
    void setTrackPlayStates(bool track) { m_trackPlayStates = track; }

    // Not counted: the manager outlives what it owns, and clears this when it
    // lets a cue go.
    SoundManager* getOwner() const { return m_owner; }
    void setOwner(SoundManager* owner) { m_owner = owner; }

    u32 getPlayedMilliseconds() const { return m_playedMs; }
    SoundFade getFade() const { return m_fade; }
    s32 getFadePosition() const { return m_fadePosition; }
    s32 getFadeLength() const { return m_fadeLength; }

private:
    SoundCue* cloneInstance() const;

    // Picks a track other than previous (when there are several), sets its
    // volume when startVolume is not negative, and starts it; on success it
    // becomes current. With previous -1 every track may be picked.
    bool startTrack(s32 previous, f32 startVolume);

    void setCurrentVolume(f32 volume);

    SoundManager* m_owner = nullptr;
    NameId m_name;
    s32 m_groupId = kNoGroup;
    f32 m_volume = 1.0f;
    f32 m_effectiveVolume = 1.0f;
    bool m_loop = false;
    bool m_trackPlayStates = false;
    u32 m_playedMs = 0;
    SoundFade m_fade = SoundFade::None;
    s32 m_fadePosition = 0;
    s32 m_fadeLength = 0;
    array<ISound*> m_tracks;
    s32 m_currentTrack = -1;
};

} // namespace qe
