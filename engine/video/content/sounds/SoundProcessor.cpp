/*
 * Creates sounds through the current audio driver and, when that driver is removed, drops every
 * cached sound. Creation of a new driver rebuilds nothing, so each sound is loaded again on its
 * next request.
 */
#include "engine/video/content/sounds/SoundProcessor.h"

namespace qe {

SoundProcessor::SoundProcessor(AudioDriver* driver) : m_audioDriver(driver)
{
    setCategoryMask(EventCategory::Driver);
}

IContent* SoundProcessor::load(CContentManager*, IInputFile* file, const ContentKey& key)
{
    // Between removal and creation of a driver there is no driver, so each load gives null.
    if (!m_audioDriver || !file)
        return nullptr;
    return m_audioDriver->createSound(file, key);
}

void SoundProcessor::reload(Event* event, ContentCacheMap& cached)
{
    // Only removal matters here; any other event, including driver creation, leaves the cache
    // untouched.
    if (!event || event->getTypeId() != AudioDriverRemovedEvent::kTypeId)
        return;
    // The map is emptied before anything is released, in case a sound's
    // destruction reaches back into the cache.
    array<IContent*> released;
    for (auto it = cached.getIterator(); !it.atEnd(); ++it)
        released.push_back(it->value);
    cached.clear();
    // Each release gives back the one reference that the cache held for its entry.
    for (IContent* sound : released)
        sound->release();
}

bool SoundProcessor::onAudioDriverRemoved(AudioDriverRemovedEvent*)
{
    m_audioDriver.reset();
    return false;
}

bool SoundProcessor::onAudioDriverCreated(AudioDriverCreatedEvent* event)
{
    m_audioDriver.assign(event->driver);
    return false;
}

} // namespace qe
