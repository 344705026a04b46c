#pragma once

// The OpenAL back end. It opens a device and a context, makes every source
// and buffer name once at start-up and lends them to its sounds through two
// pools, decides between streamed and fully decoded sounds, and keeps the
// streamed ones fed: from its own thread every 30 ms, or from the device's
// update events without one.
//
// Threads: everything runs on the main thread except the stream pass, which
// the update thread runs. Four locks, each held for one short step and never
// two at once, guard the source pool, the buffer pool, the pending list
// (streams started since the last pass) and the active list (the streams the
// pass feeds, and each single stream while it is fed). Sounds hold a
// reference to their driver, so it outlives them.

#include "engine/audio/driver/AudioDriver.h"
#include "engine/audio/openal/OpenALApi.h"
#include "engine/core/containers/Array.h"
#include "engine/core/system/Mutex.h"
#include "engine/core/system/Thread.h"

#include <atomic>

namespace qe {

class OpenALStreamedSound;

class OpenALAudioDriver : public AudioDriver, public Thread
{
public:
    // Names made at start-up at most; fewer are no failure.
    static constexpr u32 kMaxSources = 64;
    static constexpr u32 kMaxBuffers = 512;
    // Frames in each of a stream's buffers.
    static constexpr u32 kStreamBufferFrames = 22050;
    // The update thread's period.
    static constexpr u32 kUpdatePeriodMs = 30;
    // The device asked for first, before the default one.
    static constexpr const char* kPreferredDevice = "Generic Software";

    OpenALAudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem,
                      SoundDecoderRegistry* decoders);
    ~OpenALAudioDriver() override;

    // Opens the device and context, starts the thread when asked for and
    // makes the names; false (logged) when the driver cannot work.
    bool init();

    void setActive(bool active) override;
    bool isActive() const override { return m_active; }

    // A streamed sound when the decoded size is above the streaming
    // threshold, otherwise a fully decoded one; null when the file does not
    // decode or the driver is not running.
    ISound* createSound(IInputFile* file, const ContentKey& key) override;

    // A new streamed sound over the file at path, whatever its size; null
    // when it does not open or decode. Clones of streamed sounds come from
    // here.
    ISound* createStreamedSoundFromFile(const stringw& path, const ContentKey& key);

    // "OpenAL", the device's name and, where OpenAL can list them, the
    // devices available, each part ending in "\r".
    stringw getName() const override;

    // Feeds the streams with ms only when no update thread does it.
    bool update(u32 milliseconds) override;

    // The stream pass: takes in the pending streams, then feeds each active
    // one that is playing, under the active lock one stream at a time.
    void updateStreams(u32 milliseconds);

    // The update thread's body: a stream pass every period while running.
    s32 run() override;

    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    bool usesUpdateThread() const { return m_useUpdateThread; }

    // A stream starts being fed by the next pass.
    void addStreamedSound(OpenALStreamedSound* sound);

    // Takes sound out of both lists; a pass feeding it finishes first.
    void removeStreamedSound(OpenALStreamedSound* sound);

    // A free source name, or 0 when none is free.
    ALuint takeSource();
    // Gives a source back; 0 is ignored.
    void returnSource(ALuint source);

    // count buffer names into names when that many are free (true), or none.
    bool takeBuffers(u32 count, ALuint* names);
    // Gives buffer names back; zeros are ignored.
    void returnBuffers(u32 count, const ALuint* names);

    // Held around play, stop, pause, volume and removal of a stream, and
    // around each stream's feeding.
    Mutex& getActiveLock() { return m_activeLock; }

    const OpenALApi& al() const { return *m_al; }
    AlBufferDataStatic getBufferDataStatic() const { return m_bufferDataStatic; }

    u32 getSourceCount() const { return m_sources.size(); }
    u32 getBufferCount() const { return m_buffers.size(); }
    u32 getFreeSourceCount();
    u32 getFreeBufferCount();

private:
    bool openDevice();
    void generateNames();

    const OpenALApi* m_al;
    std::atomic<bool> m_running{false};
    bool m_active = false;
    bool m_useUpdateThread;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    AlBufferDataStatic m_bufferDataStatic = nullptr;
    // Fetched as the interface asks; nothing calls it.
    void* m_mixerOutputRate = nullptr;

    array<ALuint> m_sources;
    array<ALuint> m_freeSources;
    Mutex m_sourceLock;
    array<ALuint> m_buffers;
    array<ALuint> m_freeBuffers;
    Mutex m_bufferLock;
    array<OpenALStreamedSound*> m_activeStreams;
    Mutex m_activeLock;
    array<OpenALStreamedSound*> m_pendingStreams;
    Mutex m_pendingLock;
};

// A running driver holding one reference, or null when it could not start
// (the device logs that and may fall back to the silent driver).
AudioDriver* createOpenALAudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem,
                                     SoundDecoderRegistry* decoders);

} // namespace qe
