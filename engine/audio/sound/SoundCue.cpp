/*
 * Loads cues from XML or from a single file and plays them as cloned instances. play on a template
 * clones it with a copy of each track, starts one randomly chosen track and hands the instance to
 * the owning SoundManager. update then drives fade-in and fade-out by scaling the current track's
 * volume, and for a looping cue with several tracks it starts a different track when one ends.
 * m_currentTrack is -1 whenever no track sounds, and each method that touches the current track
 * checks it first. Effective volume multiplies the cue's volume by the owner's master volume and
 * group volume.
 */
#include "engine/audio/sound/SoundCue.h"

#include "engine/audio/driver/AudioDriver.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/scene/nodes/SceneFile.h"
#include "engine/scene/states/ChildElements.h"

#include <cmath>

namespace qe {

namespace {

// Element and attribute names, built once on first use by names() and shared by every load.
struct CueNames
{
    stringw cue{u"SoundCue"};
    stringw sound{u"Sound"};
    stringw groupId{u"GroupID"};
    stringw volume{u"Vol"};
    stringw loop{u"Loop"};
    stringw trackPlayStates{u"TrackPlayStates"};
    stringw streamingType{u"StreamingType"};
    stringw fileName{u"Filename"};
    stringw trueText{u"true"};
};

const CueNames& names()
{
    static const CueNames instance;
    return instance;
}

// The sound file at path as a playable sound (one reference), or null.
ISound* loadSound(CContentManager* contentManager, const stringw& path)
{
    IContentLoader* loader = getContentLoader(ContentKey(contentManager, -1));
    if (!loader)
        return nullptr;
    return ISound::fromContent(loader->load(ISound::kContentType, path, true));
}

} // namespace

SoundCue::SoundCue(NameId name) : m_name(name)
{
    // With no owner and no tracks yet, this only copies m_volume into m_effectiveVolume.
    updateVolume();
}

SoundCue::SoundCue(CContentManager* contentManager, const stringw& path, s32 groupId, NameId name)
    : m_name(name), m_groupId(groupId)
{
    updateVolume();
    // Without a driver the cue keeps no tracks, so play on it returns null because startTrack
    // fails.
    if (!getCurrentAudioDriver())
        return;
    if (ISound* sound = loadSound(contentManager, path)) {
        addTrack(sound);
        // addTrack took its own reference, so the one from loading is dropped here.
        sound->release();
    }
}

SoundCue::~SoundCue()
{
    for (ISound* track : m_tracks)
        track->release();
}

void SoundCue::addTrack(ISound* sound)
{
    sound->addReference();
    m_tracks.push_back(sound);
}

void SoundCue::loadFromXml(XmlReader* reader, CContentManager* contentManager)
{
    const CueNames& n = names();
    // Missing attributes fall back to no group and full volume. Loop and play-state tracking turn
    // on only for the exact text "true".
    m_groupId = reader->getAttributeAsInt(n.groupId, kNoGroup);
    m_volume = reader->getAttributeAsFloat(n.volume, 1.0f);
    m_loop = reader->getAttributeValue(n.loop) == n.trueText;
    m_trackPlayStates = reader->getAttributeValue(n.trackPlayStates) == n.trueText;

    // The streaming type bends the driver's threshold while this cue's files
    // load, and puts it back afterwards whatever happened.
    AudioDriver* driver = getCurrentAudioDriver();
    SoundStreaming streaming = SoundStreaming::BySize;
    u32 threshold = 0;
    if (driver) {
        threshold = driver->getStreamingThreshold();
        // A value other than Always or Never changes nothing. The restore at the end then writes
        // back the same threshold.
        streaming = static_cast<SoundStreaming>(reader->getAttributeAsInt(n.streamingType, 0));
        if (streaming == SoundStreaming::Always)
            driver->setStreamingThreshold(0);
        else if (streaming == SoundStreaming::Never)
            driver->setStreamingThreshold(0xFFFFFFFFu);
    }

    ChildElements children(reader, n.cue);
    while (children.next()) {
        // Child elements other than Sound are skipped, and a Sound whose file fails to load is
        // silently left out.
        if (reader->getNodeName() != n.sound)
            continue;
        if (ISound* sound = loadSound(contentManager, reader->getAttributeValue(n.fileName))) {
            addTrack(sound);
            sound->release();
        }
    }

    if (driver && streaming != SoundStreaming::BySize)
        driver->setStreamingThreshold(threshold);
}

void SoundCue::updateVolume()
{
    m_effectiveVolume = m_volume;
    if (m_owner) {
        // For example, volume 0.8 × master 0.5 × group 0.5 gives 0.2.
        m_effectiveVolume *= m_owner->getGroupVolume(SoundManager::kMasterGroup);
        if (m_groupId != kNoGroup)
            m_effectiveVolume *= m_owner->getGroupVolume(m_groupId);
    }
    for (ISound* track : m_tracks)
        track->setVolume(m_effectiveVolume);
}

SoundCue* SoundCue::cloneInstance() const
{
    SoundCue* instance = new SoundCue(m_name);
    // The owner is shared so the instance can read group volumes and be added to the playing list.
    instance->m_owner = m_owner;
    instance->m_groupId = m_groupId;
    instance->m_volume = m_volume;
    instance->m_loop = m_loop;
    instance->m_trackPlayStates = m_trackPlayStates;
    // A track that cannot copy itself is left out.
    for (ISound* track : m_tracks) {
        if (ISound* copy = track->cloneSound()) {
            instance->m_tracks.push_back(copy);
        }
    }
    // Applies the owner's master and group volumes to the copied tracks.
    instance->updateVolume();
    return instance;
}

SoundCue* SoundCue::play(s32 fadeMs)
{
    if (!m_owner || !m_owner->canPlay(this))
        return nullptr;

    // The RefPtr drops its reference at return either way, so a failed start frees the instance,
    // and a started one survives only through the manager's list.
    RefPtr<SoundCue> instance = RefPtr<SoundCue>::adopt(cloneInstance());
    // A track that fades in starts silent, not at full volume for a moment.
    if (!instance->startTrack(-1, fadeMs > 0 ? 0.0f : -1.0f))
        return nullptr;
    if (fadeMs > 0) {
        instance->m_fadeLength = fadeMs;
        instance->m_fadePosition = 0;
        instance->m_fade = SoundFade::In;
    }
    // An instance started while its group is paused begins paused.
    if (m_owner->getGroupSettings(m_groupId).paused)
        instance->setPaused(true);
    m_owner->addPlaying(instance.get());
    return instance.get();
}

bool SoundCue::startTrack(s32 previous, f32 startVolume)
{
    const u32 count = m_tracks.size();
    if (count == 0)
        return false;

    u32 chosen = 0;
    if (count == 1) {
        // Only a single track loops on its own. With several tracks, update loops the cue by
        // starting another track.
        m_tracks[0]->setLooping(m_loop);
    } else {
        // Equal odds for every track but the previous one, which is never
        // taken twice in a row.
        const u32 choices = previous >= 0 ? count - 1 : count;
        chosen = EngineServices::instance()->getRandomGenerator()->next() % choices;
        if (previous >= 0 && chosen == static_cast<u32>(previous))
            chosen = count - 1;
    }

    ISound* sound = m_tracks[chosen];
    if (startVolume >= 0.0f)
        sound->setVolume(startVolume);
    if (!sound->play())
        return false;
    // The track becomes current only after play succeeds. On failure m_currentTrack keeps its old
    // value.
    m_currentTrack = static_cast<s32>(chosen);
    return true;
}

void SoundCue::setCurrentVolume(f32 volume)
{
    // Callers must have checked that a track is current; an index of -1 here would not be valid.
    m_tracks[static_cast<u32>(m_currentTrack)]->setVolume(volume);
}

void SoundCue::update(u32 milliseconds)
{
    if (m_currentTrack < 0)
        return;
    // Counts update time for this instance; stop compares it against kMinimumAgeForStopFade.
    m_playedMs += milliseconds;
    ISound* sound = m_tracks[static_cast<u32>(m_currentTrack)];

    switch (m_fade) {
    case SoundFade::None:
        // A single looping track never reports Stopped here, so only multi-track or non-looping
        // cues reach the code below.
        if (sound->getState() != SoundState::Stopped)
            return;
        {
            // The track has ended: a looping cue goes on with another one.
            const s32 ended = m_currentTrack;
            m_currentTrack = -1;
            // A non-looping instance stays at -1, which getState reports as Stopped.
            if (m_loop)
                startTrack(ended, -1.0f);
        }
        return;
    case SoundFade::In:
        m_fadePosition += static_cast<s32>(milliseconds);
        if (m_fadePosition < m_fadeLength) {
            // For example, effective volume 0.8, length 400 and position 100 give 0.2.
            setCurrentVolume(m_effectiveVolume * static_cast<f32>(m_fadePosition) / static_cast<f32>(m_fadeLength));
        } else {
            m_fade = SoundFade::None;
            setCurrentVolume(m_effectiveVolume);
        }
        return;
    case SoundFade::Out:
        m_fadePosition -= static_cast<s32>(milliseconds);
        // The position counts down from the fade length to 0, so volume falls linearly to silence
        // and then the track stops.
        if (m_fadePosition > 0) {
            setCurrentVolume(m_effectiveVolume * static_cast<f32>(m_fadePosition) / static_cast<f32>(m_fadeLength));
        } else {
            sound->stop();
            m_currentTrack = -1;
            m_fade = SoundFade::None;
        }
        return;
    }
}

void SoundCue::stop(s32 fadeMs)
{
    if (m_currentTrack < 0)
        return;
    ISound* sound = m_tracks[static_cast<u32>(m_currentTrack)];
    if (fadeMs > 0 && m_playedMs >= kMinimumAgeForStopFade && sound->getState() != SoundState::Paused) {
        switch (m_fade) {
        case SoundFade::None:
            m_fadeLength = fadeMs;
            m_fadePosition = fadeMs;
            break;
        case SoundFade::In: {
            // Fade out from the loudness reached so far.
            const f64 reached = m_fadeLength > 0 ? static_cast<f64>(m_fadePosition) / m_fadeLength : 1.0;
            m_fadeLength = fadeMs;
            m_fadePosition = static_cast<s32>(std::floor(fadeMs * reached + 0.5));
            break;
        }
        case SoundFade::Out:
            // A second stop during a fade-out keeps the running fade's length and position.
            break;
        }
        m_fade = SoundFade::Out;
        return;
    }
    // Clearing the fade stops a later update from changing volume or stopping anything.
    m_fade = SoundFade::None;
    sound->stop();
    m_currentTrack = -1;
}

void SoundCue::setPaused(bool paused)
{
    if (m_currentTrack >= 0)
        m_tracks[static_cast<u32>(m_currentTrack)]->setPaused(paused);
}

SoundState SoundCue::getState() const
{
    if (m_currentTrack < 0)
        return SoundState::Stopped;
    // A track fading out still reports Playing; Stopped comes only once the current track is
    // cleared.
    if (m_tracks[static_cast<u32>(m_currentTrack)]->getState() == SoundState::Paused)
        return SoundState::Paused;
    return SoundState::Playing;
}

f32 SoundCue::getPlayedTime() const
{
    if (m_currentTrack < 0)
        return 0.0f;
    return m_tracks[static_cast<u32>(m_currentTrack)]->getPlayedTime();
}

} // namespace qe
