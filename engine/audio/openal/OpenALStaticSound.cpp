/*
 * Plays a fully decoded sound by pointing a pooled OpenAL source at one shared, reference-counted
 * buffer. play borrows a source only when it holds none, and stop detaches the buffer and hands
 * the source back, so a stopped sound holds no source. Volume and looping are kept in fields, so
 * values set without a source take effect at the next play.
 */
#include "engine/audio/openal/OpenALStaticSound.h"

#include "engine/audio/openal/OpenALAudioDriver.h"
#include "engine/audio/openal/OpenALSoundBuffer.h"

namespace qe {

OpenALStaticSound::OpenALStaticSound(const ContentKey& key, OpenALAudioDriver* driver, OpenALSoundBuffer* buffer)
    : OpenALSound(key, driver), m_buffer(buffer)
{
    // Balanced by the release in the destructor; each clone adds its own reference, so the buffer
    // stays alive while any sound over it exists.
    m_buffer->addReference();
}

OpenALStaticSound::~OpenALStaticSound()
{
    // Stopping first detaches the buffer from the source and returns the source before this
    // sound's reference to the buffer is dropped.
    stop();
    m_buffer->release();
}

IContent* OpenALStaticSound::cloneAsContent()
{
    OpenALStaticSound* clone = new OpenALStaticSound(getContentKey(), m_driver, m_buffer);
    clone->m_volume = m_volume;
    clone->m_looping = m_looping;
    return clone;
}

bool OpenALStaticSound::play()
{
    const OpenALApi& al = m_driver->al();
    if (m_source == 0) {
        m_source = m_driver->takeSource();
        if (m_source == 0)
            return false;
        al.alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer->getName()));
        al.alSourcef(m_source, AL_GAIN, m_volume);
        al.alSourcei(m_source, AL_LOOPING, m_looping ? AL_TRUE : AL_FALSE);
        al.alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    al.alSourcePlay(m_source);
    return true;
}

void OpenALStaticSound::stop()
{
    if (m_source == 0)
        return;
    const OpenALApi& al = m_driver->al();
    al.alSourceStop(m_source);
    // The buffer is detached before the source goes back to the pool, so a pooled source never
    // keeps pointing at this sound's buffer.
    al.alSourcei(m_source, AL_BUFFER, 0);
    m_driver->returnSource(m_source);
    m_source = 0;
}

void OpenALStaticSound::setPaused(bool paused)
{
    if (m_source == 0)
        return;
    if (paused)
        m_driver->al().alSourcePause(m_source);
    else
        m_driver->al().alSourcePlay(m_source);
}

SoundState OpenALStaticSound::getState() const
{
    if (m_source == 0)
        return SoundState::Stopped;
    ALint state = AL_STOPPED;
    m_driver->al().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return SoundState::Playing;
    if (state == AL_PAUSED)
        return SoundState::Paused;
    return SoundState::Stopped;
}

void OpenALStaticSound::setVolume(f32 volume)
{
    m_volume = volume;
    if (m_source != 0)
        m_driver->al().alSourcef(m_source, AL_GAIN, volume);
}

void OpenALStaticSound::setLooping(bool looping)
{
    m_looping = looping;
    if (m_source != 0)
        m_driver->al().alSourcei(m_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

} // namespace qe
