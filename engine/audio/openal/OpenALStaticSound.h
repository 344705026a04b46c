#pragma once

// A fully decoded sound: one shared buffer, played on a source borrowed from
// the driver's pool at play and given back at stop. The stream pass never
// touches it. Main thread only.

#include "engine/audio/openal/OpenALApi.h"
#include "engine/audio/openal/OpenALSound.h"

namespace qe {

class OpenALSoundBuffer;

class OpenALStaticSound : public OpenALSound
{
public:
    // Takes a reference to buffer.
    OpenALStaticSound(const ContentKey& key, OpenALAudioDriver* driver, OpenALSoundBuffer* buffer);
    ~OpenALStaticSound() override;

    // A new sound over the same buffer, with this one's volume and looping.
    IContent* cloneAsContent() override;

    // Takes a source when it has none (false when none is free), then plays
    // it from the start; a source kept after the end is used again.
    bool play() override;
    // Gives the source back.
    void stop() override;
    void setPaused(bool paused) override;
    SoundState getState() const override;
    // Not counted for decoded sounds.
    f32 getPlayedTime() const override { return 0.0f; }
    f32 getVolume() const override { return m_volume; }
    void setVolume(f32 volume) override;
    bool isLooping() const override { return m_looping; }
    void setLooping(bool looping) override;

    OpenALSoundBuffer* getBuffer() const { return m_buffer; }
    ALuint getSource() const { return m_source; }

private:
    OpenALSoundBuffer* m_buffer;
    ALuint m_source = 0;
    f32 m_volume = 1.0f;
    bool m_looping = false;
};

} // namespace qe
