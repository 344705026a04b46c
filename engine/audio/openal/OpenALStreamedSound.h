#pragma once

// A sound decoded while it plays: four OpenAL buffers take turns on its
// source, refilled from the decoder as they finish. Looping rewinds the
// decoder. The driver's stream pass feeds it; it has its buffers from its
// making and its source from its first play until it goes.
//
// Threads: play, stop, pause, volume and destruction run on the main thread
// under the driver's active lock, which the stream pass holds while it feeds
// this sound, so the two never overlap. The flags and times that the main
// thread reads without that lock are atomic.

#include "engine/audio/openal/OpenALApi.h"
#include "engine/audio/openal/OpenALSound.h"

#include <atomic>
#include <vector>

namespace qe {

class CAudioDecoder;

class OpenALStreamedSound : public OpenALSound
{
public:
    static constexpr u32 kQueuedBuffers = 4;

    // Takes a reference to decoder and, when the pool has them, four buffer
    // names.
    OpenALStreamedSound(const ContentKey& key, OpenALAudioDriver* driver, CAudioDecoder* decoder, u32 framesPerBuffer);
    ~OpenALStreamedSound() override;

    // A new stream of its own over the same file (never this one shared),
    // with this one's volume and looping; null when the file is gone.
    IContent* cloneAsContent() override;

    // Rewinds and leaves the filling to the next stream pass. False (logged)
    // without a usable format or without buffers; false without a free
    // source or when the decoder does not rewind.
    bool play() override;
    // Detaches the buffers and resets the played time; keeps the source.
    void stop() override;
    void setPaused(bool paused) override;
    SoundState getState() const override;
    // Lengths of the buffers that have finished, plus the update time since.
    f32 getPlayedTime() const override;
    f32 getVolume() const override { return m_volume; }
    void setVolume(f32 volume) override;
    bool isLooping() const override { return m_looping.load(std::memory_order_relaxed); }
    void setLooping(bool looping) override;

    // The feeding step, run by the stream pass under the active lock for
    // playing sounds only: fills the buffers after a play, then requeues
    // those that have finished, and stops the sound once it has run dry.
    void update(u32 milliseconds);

    bool isPlaying() const { return m_playing.load(std::memory_order_acquire); }
    bool hasBuffers() const { return m_buffers[0] != 0; }
    ALuint getSource() const { return m_source; }
    u32 getFramesPerBuffer() const { return m_framesPerBuffer; }
    // Milliseconds of sound in one full buffer.
    f32 getBufferMilliseconds() const;

private:
    // Reads up to a buffer's frames into the block, going round again from
    // the start while looping; true when at least one frame came.
    bool fill();

    // Fills buffer and queues it on the source; false when there is nothing
    // to queue.
    bool queueBuffer(ALuint buffer);

    CAudioDecoder* m_decoder;
    const u32 m_framesPerBuffer;
    const ALenum m_format;
    ALuint m_buffers[kQueuedBuffers] = {};
    ALuint m_source = 0;
    bool m_registered = false;
    f32 m_volume = 1.0f;
    std::vector<u8> m_block;
    u32 m_framesInBlock = 0;

    std::atomic<bool> m_looping{false};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_firstUpdate{false};
    std::atomic<f32> m_playedMs{0.0f};
    std::atomic<f32> m_msSinceBuffer{0.0f};
};

} // namespace qe
