/*
 * Runs the sound manager: the constructor installs the given driver or a silent one, registerCue
 * fills a name-keyed map of templates, and playCue finds a template and asks it to play. canPlay
 * checks a group's limits, and addPlaying lists an instance with a reference. Each update advances
 * every listed instance; each one that has stopped gets a finished event, which also goes to the
 * event target when the cue tracks play states, and is then dropped. Wherever the manager lets go
 * of a template or an instance, it clears the owner before the release.
 */
#include "engine/audio/sound/SoundManager.h"

#include "engine/audio/driver/NullAudioDriver.h"
#include "engine/audio/sound/SoundEvents.h"

namespace qe {

namespace {

// Read by getCurrentSoundManager and changed only by setCurrentSoundManager; it does not keep the
// manager alive.
SoundManager* g_currentSoundManager = nullptr;

} // namespace

SoundManager::SoundManager(AudioDriver* driver)
{
    setCategoryMask(EventCategory::Driver | EventCategory::System);
    // A null driver gets the silent driver, so m_driver is not null once construction is done.
    useDriver(driver);
}

SoundManager::~SoundManager()
{
    // The owner is cleared before the release, so a cue still held elsewhere no longer points at
    // the manager being destroyed.
    for (auto it = m_templates.begin(); !it.atEnd(); ++it) {
        it->value->setOwner(nullptr);
        it->value->release();
    }
    m_templates.clear();
    for (SoundCue* instance : m_playing) {
        instance->setOwner(nullptr);
        instance->release();
    }
    m_playing.clear();
}

const MessageMap& SoundManager::getEventTable()
{
    // Built once, on the first call; these three handlers are added to the base listener's table.
    static const MessageMap table =
        makeEventTable(IEventListener::getEventTable(),
                       {
                           {UpdateEvent::kTypeId, eventHandler<&SoundManager::onUpdate>},
                           {AudioDriverRemovedEvent::kTypeId, eventHandler<&SoundManager::onAudioDriverRemoved>},
                           {AudioDriverCreatedEvent::kTypeId, eventHandler<&SoundManager::onAudioDriverCreated>},
                       });
    return table;
}

void SoundManager::useDriver(AudioDriver* driver)
{
    if (driver) {
        m_driver.assign(driver);
        return;
    }
    // adopt takes the new object's first reference without adding another.
    m_driver = RefPtr<AudioDriver>::adopt(new NullAudioDriver(AudioCreationParameters(), nullptr, nullptr));
}

bool SoundManager::registerCue(SoundCue* cue)
{
    // A null cue or a name already taken changes nothing, so the first cue under a name keeps it.
    if (!cue || m_templates.contains(cue->getName()))
        return false;
    cue->addReference();
    m_templates.insertUnique(cue->getName(), cue);
    cue->setOwner(this);
    cue->updateVolume();
    return true;
}

void SoundManager::removeGroup(s32 groupId)
{
    // The map cannot erase: the templates that stay move to a new one.
    map<NameId, SoundCue*> kept;
    for (auto it = m_templates.begin(); !it.atEnd(); ++it) {
        SoundCue* cue = it->value;
        // Removed templates lose their owner and the map's reference; the others are copied with
        // their keys.
        if (cue->getGroupId() == groupId) {
            cue->setOwner(nullptr);
            cue->release();
        } else {
            kept.insertUnique(it->key, cue);
        }
    }
    m_templates = std::move(kept);

    // i stays put after a removal because the instance swapped in has not been checked yet. For
    // example, [A,B,C] with A and C in the group becomes [C,B], then [B], so the list order is not
    // kept.
    u32 i = 0;
    while (i < m_playing.size()) {
        SoundCue* instance = m_playing[i];
        if (instance->getGroupId() != groupId) {
            ++i;
            continue;
        }
        // The last instance fills the gap and is looked at next.
        m_playing[i] = m_playing.getLast();
        m_playing.erase(m_playing.size() - 1);
        instance->setOwner(nullptr);
        instance->release();
    }
}

SoundCue* SoundManager::playCue(NameId name, bool onlyIfNotPlaying, s32 fadeMs)
{
    // The check is by name over every listed instance, whatever its state.
    if (onlyIfNotPlaying && isCuePlaying(name))
        return nullptr;
    SoundCue* cue = findCue(name);
    if (!cue)
        return nullptr;
    // 0 takes the group's play fade, which may itself be 0; getGroupSettings creates the group's
    // entry if it has none.
    if (fadeMs == 0)
        fadeMs = getGroupSettings(cue->getGroupId()).playFadeMs;
    return cue->play(fadeMs);
}

void SoundManager::stopCue(NameId name, s32 fadeMs)
{
    // Only the first instance with the name is stopped, even if it is already fading out.
    for (SoundCue* instance : m_playing) {
        if (instance->getName() != name)
            continue;
        if (fadeMs == 0)
            fadeMs = getGroupSettings(instance->getGroupId()).stopFadeMs;
        instance->stop(fadeMs);
        return;
    }
}

void SoundManager::stopGroup(s32 groupId)
{
    // stop(0) ends the instances without the group's stop fade.
    for (SoundCue* instance : m_playing)
        if (groupId == kAllGroups || instance->getGroupId() == groupId)
            instance->stop(0);
}

void SoundManager::pauseGroup(bool paused, s32 groupId)
{
    // kAllGroups equals kMasterGroup (-1), so pausing everything does not set the master group's
    // flag.
    if (groupId != kAllGroups)
        getGroupSettings(groupId).paused = paused;
    for (SoundCue* instance : m_playing)
        if (groupId == kAllGroups || instance->getGroupId() == groupId)
            instance->setPaused(paused);
}

bool SoundManager::isGroupPlaying(s32 groupId) const
{
    for (const SoundCue* instance : m_playing)
        if (instance->getGroupId() == groupId)
            return true;
    return false;
}

bool SoundManager::isCuePlaying(NameId name) const
{
    for (const SoundCue* instance : m_playing)
        if (instance->getName() == name)
            return true;
    return false;
}

f32 SoundManager::getGroupVolume(s32 groupId) const
{
    // findValue, unlike getGroupSettings, adds no entry.
    const SoundGroupSettings* settings = m_groups.findValue(groupId);
    return settings ? settings->volume : 1.0f;
}

void SoundManager::setGroupVolume(f32 volume, s32 groupId)
{
    // For kMasterGroup (-1), reapplyVolume then refreshes every group, because kAllGroups is also
    // -1.
    getGroupSettings(groupId).volume = volume;
    reapplyVolume(groupId);
}

void SoundManager::reapplyVolume(s32 groupId)
{
    for (auto it = m_templates.begin(); !it.atEnd(); ++it)
        if (groupId == kAllGroups || it->value->getGroupId() == groupId)
            it->value->updateVolume();
    for (SoundCue* instance : m_playing)
        if (groupId == kAllGroups || instance->getGroupId() == groupId)
            instance->updateVolume();
}

SoundGroupSettings& SoundManager::getGroupSettings(s32 groupId)
{
    // operator[] inserts default settings for a group it has not seen.
    return m_groups[groupId];
}

bool SoundManager::canPlay(SoundCue* cue)
{
    const s32 groupId = cue->getGroupId();
    // A copy is taken; the lookup still creates the group's entry.
    const SoundGroupSettings settings = getGroupSettings(groupId);
    // Exactly zero: a group turned down all the way takes no new cues.
    if (settings.volume == 0.0f)
        return false;
    // A negative maximum becomes a huge unsigned one (-1 becomes 4294967295), so in practice it
    // sets no limit.
    const u32 maximum = static_cast<u32>(settings.maxPlaying);
    if (maximum == 0)
        return true;

    // Instances that are fading out are on their way and do not count.
    u32 counted = 0;
    // This is the first counted instance in list order. push_back makes it the earliest added,
    // unless removeGroup's swaps have reordered the list.
    SoundCue* oldest = nullptr;
    for (SoundCue* instance : m_playing) {
        if (instance->getGroupId() != groupId || instance->getState() == SoundState::Stopped ||
            instance->getFade() == SoundFade::Out)
            continue;
        if (!oldest)
            oldest = instance;
        ++counted;
    }
    // With a maximum of 3, two counted instances let the cue play, and three go to the policy.
    if (counted < maximum)
        return true;

    switch (static_cast<SoundOverflow>(settings.overflowPolicy)) {
    case SoundOverflow::Refuse:
        return false;
    case SoundOverflow::StopOldest:
        // A fading stop leaves the group one over its maximum for the fade.
        oldest->stop(settings.stopFadeMs);
        return true;
    }
    // Any policy value other than these two lets the cue play.
    return true;
}

void SoundManager::addPlaying(SoundCue* instance)
{
    // This is the list's own reference, which dropInstance or removeGroup releases.
    instance->addReference();
    m_playing.push_back(instance);
}

bool SoundManager::onUpdate(UpdateEvent* event)
{
    // Receivers of a finished event may start, stop or remove cues, so the
    // list is read afresh at every step.
    u32 i = 0;
    while (i < m_playing.size()) {
        SoundCue* instance = m_playing[i];
        instance->update(event->elapsed);
        if (instance->getState() != SoundState::Stopped) {
            ++i;
            continue;
        }

        // The extra reference keeps the instance alive through the handlers and through
        // dropInstance's release; the release at the end of the step matches it.
        instance->addReference();
        RefPtr<SoundCueFinishedEvent> finished = makeRef<SoundCueFinishedEvent>(instance);
        instance->onEvent(finished.get());
        if (instance->getTrackPlayStates() && m_eventTarget)
            m_eventTarget->dispatch(EventRoute::Broadcast, finished.get());
        // The instance is searched for again because a handler may have moved or removed it. If it
        // is not found, it is already gone and i is left as it was.
        const s32 at = m_playing.linearSearch(instance);
        if (at >= 0) {
            dropInstance(instance, static_cast<u32>(at));
            // Whatever now sits in the erased slot is looked at next.
            i = static_cast<u32>(at);
        }
        instance->release();
    }
    return false;
}

void SoundManager::dropInstance(SoundCue* instance, u32 index)
{
    m_playing.erase(index);
    instance->setOwner(nullptr);
    instance->release();
}

bool SoundManager::onAudioDriverRemoved(AudioDriverRemovedEvent*)
{
    // The silent driver stands in until a driver-created event brings a new one.
    useDriver(nullptr);
    return false;
}

bool SoundManager::onAudioDriverCreated(AudioDriverCreatedEvent* event)
{
    // A null driver in the event also gives the silent driver.
    useDriver(event->driver);
    return false;
}

SoundCue* SoundManager::findCue(NameId name) const
{
    SoundCue* const* cue = m_templates.findValue(name);
    return cue ? *cue : nullptr;
}

SoundManager* getCurrentSoundManager()
{
    return g_currentSoundManager;
}

void setCurrentSoundManager(SoundManager* manager)
{
    g_currentSoundManager = manager;
}

} // namespace qe
