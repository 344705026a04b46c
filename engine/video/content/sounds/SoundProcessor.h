#pragma once

// Loads playable sounds ('isnd') through the current audio driver. The
// cache keeps one sound per file as a prototype and hands out clones; when
// the device drops its audio driver the cached sounds go with it, and the
// next load makes a fresh one through the new driver. Sounds are never
// saved.

#include "engine/audio/driver/AudioDriver.h"
#include "engine/audio/driver/ISound.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

class SoundProcessor : public IContentProcessor
{
public:
    // Takes a reference to driver (may be null: nothing loads) and asks for
    // driver events.
    explicit SoundProcessor(AudioDriver* driver);

    // Reloaded after the types whose objects may hold sounds.
    s32 getReloadOrder() const override { return 1; }
    u32 getContentType() const override { return ISound::kContentType; }
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    bool save(CContentManager*, IContent*, IOutputFile*, const void*) override { return false; }
    // Empties the cache when the audio driver is removed.
    void reload(Event* event, ContentCacheMap& cached) override;

    AudioDriver* getAudioDriver() const { return m_audioDriver.get(); }

    bool onAudioDriverRemoved(AudioDriverRemovedEvent* event) override;
    bool onAudioDriverCreated(AudioDriverCreatedEvent* event) override;

private:
    RefPtr<AudioDriver> m_audioDriver;
};

} // namespace qe
