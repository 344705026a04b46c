#pragma once

// A list of sound cue templates read from an XML file ("SoundPack" with
// "SoundCue" children). The content manager shares one pack among its
// requesters; the game registers the cues with the sound manager. Main
// thread only.

#include "engine/audio/driver/ISoundPack.h"
#include "engine/audio/sound/SoundCue.h"
#include "engine/core/containers/Array.h"

namespace qe {

class SoundManager;

class SoundPack : public ISoundPack
{
public:
    explicit SoundPack(const ContentKey& key);
    ~SoundPack() override;
    SoundPack(const SoundPack&) = delete;
    SoundPack& operator=(const SoundPack&) = delete;

    // The maker the device installs for the content layer.
    static ISoundPack* create(const ContentKey& key);

    // Appends every "SoundCue" up to the root's end, each loading its files
    // through the content manager of the pack's key.
    void loadFromXml(XmlReader* reader) override;

    // Registers every cue in file order; a name registered already keeps
    // its first cue.
    void registerCues(SoundManager* manager) const;

    const array<SoundCue*>& getCues() const { return m_cues; }

private:
    array<SoundCue*> m_cues;
};

} // namespace qe
