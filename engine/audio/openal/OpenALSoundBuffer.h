#pragma once

// One OpenAL buffer holding a whole decoded sound, shared by the static
// sounds that play it. Its name comes from the driver's pool and goes back
// there when the last sound lets go.

#include "engine/audio/openal/OpenALApi.h"
#include "engine/audio/openal/SoundData.h"
#include "engine/core/base/ReferenceCounted.h"

namespace qe {

class OpenALAudioDriver;

class OpenALSoundBuffer : public ReferenceCounted
{
public:
    // Uploads data's samples into a buffer from the pool. The samples stay
    // held only when OpenAL plays them in place. Without a free name, or for
    // a format OpenAL does not take (logged), the buffer has no name.
    OpenALSoundBuffer(OpenALAudioDriver* driver, SoundData* data);
    ~OpenALSoundBuffer() override;
    OpenALSoundBuffer(const OpenALSoundBuffer&) = delete;
    OpenALSoundBuffer& operator=(const OpenALSoundBuffer&) = delete;

    // 0 when there is none: a source set to it plays silence.
    ALuint getName() const { return m_name; }

    // The OpenAL format of a sample format, or 0 for none.
    static ALenum toOpenALFormat(SampleFormat format);

private:
    OpenALAudioDriver* m_driver;
    ALuint m_name = 0;
    SoundData* m_data = nullptr;
};

} // namespace qe
