/*
 * Streams a sound through a fixed ring of kQueuedBuffers OpenAL buffers queued on one source. play
 * only rewinds the decoder and sets flags. update then does the work: on its first call after a
 * play it fills every buffer, and afterwards it unqueues finished buffers, refills them from the
 * decoder (rewinding when looping) and queues them again. The driver's active lock keeps the main
 * thread's play, stop, pause, volume and destruction apart from update, while atomics carry the
 * flags and times read without it. Played time counts finished buffers at full length, plus the
 * update time since the last one finished.
 */
#include "engine/audio/openal/OpenALStreamedSound.h"

#include "engine/audio/decoders/CAudioDecoder.h"
#include "engine/audio/openal/OpenALAudioDriver.h"
#include "engine/audio/openal/OpenALSoundBuffer.h"
#include "engine/core/system/Logger.h"

#include <algorithm>

namespace qe {

OpenALStreamedSound::OpenALStreamedSound(const ContentKey& key, OpenALAudioDriver* driver, CAudioDecoder* decoder,
                                         u32 framesPerBuffer)
    : OpenALSound(key, driver),
      m_decoder(decoder),
      m_framesPerBuffer(framesPerBuffer),
      m_format(OpenALSoundBuffer::toOpenALFormat(decoder->getSampleFormat()))
{
    m_decoder->addReference();
    // On failure every name is zeroed, so hasBuffers, which checks only the first, reports false
    // and play refuses.
    if (!m_driver->takeBuffers(kQueuedBuffers, m_buffers))
        std::fill(std::begin(m_buffers), std::end(m_buffers), 0u);
}

OpenALStreamedSound::~OpenALStreamedSound()
{
    // Once off the lists no stream pass reaches this sound again; one under
    // way for it has finished.
    if (m_registered)
        m_driver->removeStreamedSound(this);
    // Taken only after deregistering, so the pending list's lock and the active lock are never
    // held together, the same rule play keeps.
    MutexLock lock(m_driver->getActiveLock());
    if (m_source != 0) {
        m_driver->al().alSourceStop(m_source);
        m_driver->al().alSourcei(m_source, AL_BUFFER, 0);
        m_driver->returnSource(m_source);
    }
    m_driver->returnBuffers(kQueuedBuffers, m_buffers);
    m_decoder->release();
}

IContent* OpenALStreamedSound::cloneAsContent()
{
    // Reopening by resource name gives the clone its own decoder, buffers and source; only volume
    // and looping carry over.
    ISound* clone = m_driver->createStreamedSoundFromFile(getResourceName(), getContentKey());
    if (!clone)
        return nullptr;
    clone->setVolume(m_volume);
    clone->setLooping(isLooping());
    return clone;
}

f32 OpenALStreamedSound::getBufferMilliseconds() const
{
    const s32 rate = m_decoder->getSampleRate();
    // For example, 4096 frames at 44100 Hz give about 92.9 ms. A rate of zero or less gives 0, so
    // played time then never grows.
    return rate > 0 ? static_cast<f32>(m_framesPerBuffer) * 1000.0f / static_cast<f32>(rate) : 0.0f;
}

bool OpenALStreamedSound::play()
{
    if (m_format == 0) {
        getLogger()->log("Failed to play streamed sound", LogLevel::ERR);
        return false;
    }
    // Without buffers it would sit in the playing state making no sound.
    if (!hasBuffers()) {
        getLogger()->log("Failed to play streamed sound: no free OpenAL buffers", LogLevel::ERR);
        return false;
    }
    {
        MutexLock lock(m_driver->getActiveLock());
        // Clears any previous queue and played time but keeps the source, which the lines below
        // reuse.
        stop();
        const OpenALApi& al = m_driver->al();
        if (m_source == 0) {
            m_source = m_driver->takeSource();
            if (m_source == 0)
                return false;
        }
        al.alSourcef(m_source, AL_GAIN, m_volume);
        // Looping is never set on the source; a looping stream instead rewinds the decoder inside
        // fill.
        al.alSourcei(m_source, AL_LOOPING, AL_FALSE);
        if (!m_decoder->rewind())
            return false;
        m_paused.store(false, std::memory_order_release);
        // The first-update flag makes the next stream pass do the initial fill of all buffers.
        m_firstUpdate.store(true, std::memory_order_release);
        m_playing.store(true, std::memory_order_release);
    }
    // The pending list has a lock of its own, never held with the active one.
    if (!m_registered) {
        // The flag keeps a replay from registering twice, and the destructor uses it to
        // deregister.
        m_registered = true;
        m_driver->addStreamedSound(this);
    }
    return true;
}

void OpenALStreamedSound::stop()
{
    MutexLock lock(m_driver->getActiveLock());
    if (m_source == 0)
        return;
    m_playing.store(false, std::memory_order_release);
    m_paused.store(false, std::memory_order_release);
    const OpenALApi& al = m_driver->al();
    al.alSourceStop(m_source);
    al.alSourcei(m_source, AL_BUFFER, 0);
    m_playedMs.store(0.0f, std::memory_order_relaxed);
    m_msSinceBuffer.store(0.0f, std::memory_order_relaxed);
}

void OpenALStreamedSound::setPaused(bool paused)
{
    MutexLock lock(m_driver->getActiveLock());
    m_paused.store(paused, std::memory_order_release);
    if (m_source == 0)
        return;
    // Resuming restarts the source only while the stream is still marked playing, so a stream that
    // has run dry stays silent.
    if (paused)
        m_driver->al().alSourcePause(m_source);
    else if (isPlaying())
        m_driver->al().alSourcePlay(m_source);
}

SoundState OpenALStreamedSound::getState() const
{
    if (m_source == 0)
        return SoundState::Stopped;
    // Pause comes from the flag rather than the source, because after play the source stays idle
    // until the first update fills it.
    if (m_paused.load(std::memory_order_acquire))
        return SoundState::Paused;
    return isPlaying() ? SoundState::Playing : SoundState::Stopped;
}

f32 OpenALStreamedSound::getPlayedTime() const
{
    return m_playedMs.load(std::memory_order_relaxed) + m_msSinceBuffer.load(std::memory_order_relaxed);
}

void OpenALStreamedSound::setVolume(f32 volume)
{
    MutexLock lock(m_driver->getActiveLock());
    m_volume = volume;
    if (m_source != 0)
        m_driver->al().alSourcef(m_source, AL_GAIN, volume);
}

void OpenALStreamedSound::setLooping(bool looping)
{
    m_looping.store(looping, std::memory_order_relaxed);
}

bool OpenALStreamedSound::fill()
{
    const u32 bytesPerFrame = m_decoder->getBytesPerFrame();
    // The min guards against a decoder reporting more frames than were asked for, which would run
    // past the block.
    u32 frames = std::min(m_decoder->read(m_block.data(), m_framesPerBuffer), m_framesPerBuffer);
    // For example, with a 4096-frame buffer and 1000 frames left in the file: read 1000, rewind,
    // then read the remaining 3096, so a looping buffer comes out full.
    while (frames < m_framesPerBuffer && isLooping()) {
        if (!m_decoder->rewind())
            break;
        const u32 wanted = m_framesPerBuffer - frames;
        const u32 more =
            std::min(m_decoder->read(m_block.data() + static_cast<size_t>(frames) * bytesPerFrame, wanted), wanted);
        // Nothing right after a rewind: a damaged file, which must not keep
        // the stream pass going round for ever.
        if (more == 0)
            break;
        frames += more;
    }
    m_framesInBlock = frames;
    return frames > 0;
}

bool OpenALStreamedSound::queueBuffer(ALuint buffer)
{
    // A zero name is a slot the pool did not fill. An empty fill leaves the buffer unqueued.
    if (buffer == 0 || !fill())
        return false;
    const OpenALApi& al = m_driver->al();
    al.alBufferData(buffer, m_format, m_block.data(),
                    static_cast<ALsizei>(m_framesInBlock * m_decoder->getBytesPerFrame()), m_decoder->getSampleRate());
    al.alSourceQueueBuffers(m_source, 1, &buffer);
    return true;
}

void OpenALStreamedSound::update(u32 milliseconds)
{
    const OpenALApi& al = m_driver->al();
    // The exchange clears the flag, so the initial fill runs once per play.
    if (m_firstUpdate.exchange(false, std::memory_order_acq_rel)) {
        // The block is sized once, at framesPerBuffer × bytesPerFrame, and reused by every later
        // fill.
        if (m_block.empty())
            m_block.resize(static_cast<size_t>(m_framesPerBuffer) * m_decoder->getBytesPerFrame());
        u32 queued = 0;
        // Queuing stops at the first buffer that cannot be filled, so a short file queues fewer
        // than four.
        while (queued < kQueuedBuffers && queueBuffer(m_buffers[queued]))
            ++queued;
        // A stream that yields nothing at all ends here instead of sitting
        // in the playing state for ever.
        if (queued == 0)
            m_playing.store(false, std::memory_order_release);
        else if (!m_paused.load(std::memory_order_acquire))
            al.alSourcePlay(m_source);
    } else if (!m_paused.load(std::memory_order_acquire)) {
        // Time since the last finished buffer grows only while unpaused, and not on the initial
        // fill pass.
        m_msSinceBuffer.store(m_msSinceBuffer.load(std::memory_order_relaxed) + static_cast<f32>(milliseconds),
                              std::memory_order_relaxed);
    }

    ALint state = AL_STOPPED;
    ALint processed = 0;
    // The state is read before anything is requeued, so AL_STOPPED here means the source ran out
    // of queued data.
    al.alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    al.alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);

    if (processed > 0) {
        m_msSinceBuffer.store(0.0f, std::memory_order_relaxed);
        // Each finished buffer counts as a full buffer's length, even a final partial one.
        m_playedMs.store(m_playedMs.load(std::memory_order_relaxed) +
                             static_cast<f32>(processed) * getBufferMilliseconds(),
                         std::memory_order_relaxed);
        bool requeued = false;
        // A buffer unqueued here that cannot be refilled stays off the source until the next play
        // queues it again from m_buffers.
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            al.alSourceUnqueueBuffers(m_source, 1, &buffer);
            if (queueBuffer(buffer) && !requeued) {
                requeued = true;
                // The source ran dry before this pass: start it again.
                if (state == AL_STOPPED)
                    al.alSourcePlay(m_source);
            }
        }
        if (!requeued) {
            ALint queued = 0;
            al.alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
            // Nothing refilled and nothing left queued means the stream has ended. Clearing
            // m_playing lets the check below stop it.
            if (queued == 0)
                m_playing.store(false, std::memory_order_release);
        }
    }

    ALint queued = 0;
    // Read again, because alSourcePlay above may have changed the state.
    al.alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    al.alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    // All three conditions must hold, so the last queued buffers finish playing before the stream
    // is stopped.
    if (state == AL_STOPPED && queued == 0 && !isPlaying())
        stop();
}

} // namespace qe
