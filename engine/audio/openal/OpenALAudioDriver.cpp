/*
 * Runs audio on OpenAL. init opens a device and a context, then makes every source and buffer name
 * at once; sounds borrow and return these names through two locked pools. createSound decodes a
 * file and chooses a streamed sound or one whole buffer by decoded size. Streamed sounds join
 * through addStreamedSound and leave through removeStreamedSound. updateStreams feeds them, called
 * from run on the update thread, or from update when there is no thread. The destructor stops the
 * thread before it deletes names, the context and the device.
 */
#include "engine/audio/openal/OpenALAudioDriver.h"

#include "engine/audio/decoders/SoundDecoderRegistry.h"
#include "engine/audio/openal/OpenALSoundBuffer.h"
#include "engine/audio/openal/OpenALStaticSound.h"
#include "engine/audio/openal/OpenALStreamedSound.h"
#include "engine/audio/openal/SoundData.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/system/Logger.h"
#include "engine/platform/OsClock.h"

namespace qe {

OpenALAudioDriver::OpenALAudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem,
                                     SoundDecoderRegistry* decoders)
    : AudioDriver(parameters, fileSystem, decoders), m_al(getOpenALApi()), m_useUpdateThread(parameters.updateThread)
{
}

OpenALAudioDriver::~OpenALAudioDriver()
{
    // run loops only while m_running is true, so clearing it first lets join return; names are
    // deleted only after no stream pass can touch them.
    m_running.store(false, std::memory_order_release);
    join();
    // Without the entry-point table nothing was opened, so there is nothing to free.
    if (!m_al)
        return;

    // Another driver's context may be current by now: the names are ours to
    // delete in our own context, and the other one stays current after.
    ALCcontext* current = m_context ? m_al->alcGetCurrentContext() : nullptr;
    if (m_context && current != m_context)
        m_al->alcMakeContextCurrent(m_context);
    if (!m_sources.empty())
        m_al->alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.pointer());
    if (!m_buffers.empty())
        m_al->alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.pointer());
    if (m_context) {
        // The destroyed context is never left current: the previous context is restored, or none
        // is current when ours already was.
        m_al->alcMakeContextCurrent(current != m_context ? current : nullptr);
        m_al->alcDestroyContext(m_context);
    }
    if (m_device)
        m_al->alcCloseDevice(m_device);
}

bool OpenALAudioDriver::openDevice()
{
    // Example: when the preferred device is missing, one error is logged and the default device
    // (null name) is tried; false comes back only when both fail.
    m_device = m_al->alcOpenDevice(kPreferredDevice);
    if (m_device)
        return true;
    getLogger()->log("Failed to open the OpenAL \"Generic Software\" audio device", LogLevel::ERR);
    m_device = m_al->alcOpenDevice(nullptr);
    if (m_device)
        return true;
    getLogger()->log("Failed to open the OpenAL best audio device", LogLevel::ERR);
    return false;
}

bool OpenALAudioDriver::init()
{
    if (!m_al || !openDevice())
        return false;
    m_context = m_al->alcCreateContext(m_device, nullptr);
    // The device is closed and cleared here, so the destructor does not close it a second time.
    if (!m_context) {
        m_al->alcCloseDevice(m_device);
        m_device = nullptr;
        getLogger()->log("Failed to create the OpenAL audio context", LogLevel::ERR);
        return false;
    }

    // Set before the thread starts, because run exits as soon as it reads false.
    m_running.store(true, std::memory_order_release);
    // Null when the extension is missing; buffers then copy their samples through alBufferData.
    m_bufferDataStatic = reinterpret_cast<AlBufferDataStatic>(m_al->alcGetProcAddress(nullptr, "alBufferDataStatic"));
    m_mixerOutputRate = m_al->alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate");

    // A context that does not become current leaves the driver inactive but still running.
    if (m_al->alcMakeContextCurrent(m_context))
        m_active = true;

    if (m_useUpdateThread) {
        // On failure only m_running is cleared; the device and context stay open for the
        // destructor to free.
        if (!start()) {
            m_running.store(false, std::memory_order_release);
            getLogger()->log("Failed to create the OpenAL update thread", LogLevel::ERR);
            return false;
        }
        setPriority(kPriorityLowest);
    }

    // Both pools start out holding every name that was made.
    generateNames();
    return true;
}

namespace {

// Up to most names, one at a time, up to the first refusal: OpenAL may have
// fewer to give.
array<ALuint> generate(void(AL_APIENTRY* make)(ALsizei, ALuint*), u32 most)
{
    array<ALuint> names;
    for (u32 i = 0; i < most; ++i) {
        ALuint name = 0;
        // name starts at 0, so a call that writes nothing ends the loop. Example: asking for 64
        // sources when OpenAL gives 40 stops at the 41st call and returns 40 names.
        make(1, &name);
        if (name == 0)
            break;
        names.push_back(name);
    }
    return names;
}

} // namespace

void OpenALAudioDriver::generateNames()
{
    m_sources = generate(m_al->alGenSources, kMaxSources);
    m_buffers = generate(m_al->alGenBuffers, kMaxBuffers);
    {
        // Each pool is filled under its own lock, one after the other, so the two locks are never
        // held together.
        MutexLock lock(m_sourceLock);
        m_freeSources = m_sources;
    }
    MutexLock lock(m_bufferLock);
    m_freeBuffers = m_buffers;
}

void OpenALAudioDriver::setActive(bool active)
{
    // Without a context (init failed) there is nothing to switch.
    if (!m_context)
        return;
    if (active) {
        // The driver counts as active only when the context becomes current; processing resumes
        // what the suspend below stopped.
        if (m_al->alcMakeContextCurrent(m_context)) {
            m_al->alcProcessContext(m_context);
            m_active = true;
        }
        return;
    }
    // The context stops being current before it is suspended, and the driver is marked inactive
    // either way.
    m_al->alcMakeContextCurrent(nullptr);
    m_al->alcSuspendContext(m_context);
    m_active = false;
}

ISound* OpenALAudioDriver::createSound(IInputFile* file, const ContentKey& key)
{
    if (!isRunning() || !getDecoderRegistry())
        return nullptr;
    CAudioDecoder* decoder = getDecoderRegistry()->decode(file, ContentKey());
    if (!decoder)
        return nullptr;
    // A decoder with no frames gives no sound.
    if (decoder->getFrameCount() == 0) {
        decoder->release();
        return nullptr;
    }

    // Sizes of large files pass 32 bits: compared in 64.
    const u64 decodedSize = static_cast<u64>(decoder->getBytesPerFrame()) * decoder->getFrameCount();
    ISound* sound = nullptr;
    // Example: stereo 16-bit audio is 4 bytes per frame, so 10 s at 44100 Hz decodes to 1,764,000
    // bytes and streams only when that exceeds the threshold.
    if (decodedSize > getStreamingThreshold()) {
        sound = new OpenALStreamedSound(key, this, decoder, kStreamBufferFrames);
    } else {
        SoundData* data = new SoundData(decoder);
        if (data->hasSamples()) {
            OpenALSoundBuffer* buffer = new OpenALSoundBuffer(this, data);
            sound = new OpenALStaticSound(key, this, buffer);
            buffer->release();
        }
        // This function's own references to data, buffer and decoder are released on every path;
        // only sound is returned.
        data->release();
    }
    decoder->release();
    return sound;
}

ISound* OpenALAudioDriver::createStreamedSoundFromFile(const stringw& path, const ContentKey& key)
{
    if (!isRunning() || !getFileSystem() || !getDecoderRegistry())
        return nullptr;
    IInputFile* file = getFileSystem()->createReadFile(path);
    if (!file)
        return nullptr;
    CAudioDecoder* decoder = getDecoderRegistry()->decode(file, ContentKey());
    // Only this function's reference to the file is dropped once decoding has begun.
    file->release();
    if (!decoder)
        return nullptr;
    ISound* sound = nullptr;
    // Unlike createSound there is no size check: any file with frames streams.
    if (decoder->getFrameCount() > 0)
        sound = new OpenALStreamedSound(key, this, decoder, kStreamBufferFrames);
    decoder->release();
    return sound;
}

stringw OpenALAudioDriver::getName() const
{
    stringw name(u"OpenAL\r Device: ");
    if (m_device)
        name.append(stringw(m_al->alcGetString(m_device, ALC_DEVICE_SPECIFIER)));
    name.append(u"\r");
    // m_device is set only when m_al exists, so the device branch above needs no table check of
    // its own.
    if (m_al && m_al->alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT")) {
        name.append(u" Available devices: ");
        // Names follow one another, each ending in a zero; an empty one ends the list.
        const ALCchar* entry = m_al->alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
        if (!entry || !*entry)
            name.append(u"none");
        while (entry && *entry) {
            const stringw device(entry);
            name.append(device);
            name.append(u" ");
            // Example: the list "A\0BB\0\0" appends "A " then "BB "; each step moves past the
            // converted name's size plus its zero.
            entry += device.size();
            ++entry;
        }
        name.append(u"\r");
    }
    return name;
}

bool OpenALAudioDriver::update(u32 milliseconds)
{
    // With an update thread the streams are fed there, so device updates do nothing; the result is
    // false either way.
    if (!m_useUpdateThread)
        updateStreams(milliseconds);
    return false;
}

void OpenALAudioDriver::updateStreams(u32 milliseconds)
{
    {
        // Pending streams move under the pending lock alone, so addStreamedSound never waits on a
        // stream being fed.
        MutexLock pending(m_pendingLock);
        for (OpenALStreamedSound* sound : m_pendingStreams)
            m_activeStreams.push_back(sound);
        m_pendingStreams.clear();
    }

    array<OpenALStreamedSound*> streams;
    {
        MutexLock active(m_activeLock);
        // Working from a copy lets streams be added or removed between the steps of a pass.
        streams = m_activeStreams;
    }

    // A stream removed since the copy is no longer listed and is skipped;
    // its removal waits while it is being fed.
    for (OpenALStreamedSound* sound : streams) {
        // The lock is taken again for each stream, so a removal waits only for that one stream's
        // feed, not for the whole pass.
        MutexLock active(m_activeLock);
        if (m_activeStreams.linearSearch(sound) >= 0 && sound->isPlaying())
            sound->update(milliseconds);
    }
}

s32 OpenALAudioDriver::run()
{
    // Example: with the 30 ms period, a pass runs about every 30 ms plus its own time, and the
    // loop ends within one period after m_running clears.
    while (isRunning()) {
        updateStreams(kUpdatePeriodMs);
        os::sleepMilliseconds(kUpdatePeriodMs);
    }
    return 0;
}

void OpenALAudioDriver::addStreamedSound(OpenALStreamedSound* sound)
{
    MutexLock pending(m_pendingLock);
    m_pendingStreams.push_back(sound);
}

void OpenALAudioDriver::removeStreamedSound(OpenALStreamedSound* sound)
{
    {
        MutexLock pending(m_pendingLock);
        // A stream removed before any pass took it in is still in the pending list.
        const s32 at = m_pendingStreams.linearSearch(sound);
        if (at >= 0)
            m_pendingStreams.erase(static_cast<u32>(at));
    }
    MutexLock active(m_activeLock);
    const s32 at = m_activeStreams.linearSearch(sound);
    if (at >= 0) {
        // Order in the active list does not matter: the last entry fills the gap, so removal needs
        // no shifting.
        m_activeStreams[static_cast<u32>(at)] = m_activeStreams.getLast();
        m_activeStreams.erase(m_activeStreams.size() - 1);
    }
}

ALuint OpenALAudioDriver::takeSource()
{
    MutexLock lock(m_sourceLock);
    // Names leave from and return to the end of the pool, so the name returned most recently is
    // handed out first.
    if (m_freeSources.empty())
        return 0;
    const ALuint source = m_freeSources.getLast();
    m_freeSources.erase(m_freeSources.size() - 1);
    return source;
}

void OpenALAudioDriver::returnSource(ALuint source)
{
    // 0 is what takeSource gives on an empty pool, so a sound can return whatever it took.
    if (source == 0)
        return;
    MutexLock lock(m_sourceLock);
    m_freeSources.push_back(source);
}

bool OpenALAudioDriver::takeBuffers(u32 count, ALuint* names)
{
    MutexLock lock(m_bufferLock);
    // All or nothing. Example: asking for 4 names with 3 free takes none, leaves names untouched
    // and returns false.
    if (m_freeBuffers.size() < count)
        return false;
    for (u32 i = 0; i < count; ++i) {
        names[i] = m_freeBuffers.getLast();
        m_freeBuffers.erase(m_freeBuffers.size() - 1);
    }
    return true;
}

void OpenALAudioDriver::returnBuffers(u32 count, const ALuint* names)
{
    MutexLock lock(m_bufferLock);
    for (u32 i = 0; i < count; ++i)
        if (names[i] != 0)
            m_freeBuffers.push_back(names[i]);
}

u32 OpenALAudioDriver::getFreeSourceCount()
{
    MutexLock lock(m_sourceLock);
    return m_freeSources.size();
}

u32 OpenALAudioDriver::getFreeBufferCount()
{
    MutexLock lock(m_bufferLock);
    return m_freeBuffers.size();
}

AudioDriver* createOpenALAudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem,
                                     SoundDecoderRegistry* decoders)
{
    OpenALAudioDriver* driver = new OpenALAudioDriver(parameters, fileSystem, decoders);
    // A driver that fails init is released, and its destructor frees whatever init had opened.
    if (!driver->init()) {
        driver->release();
        return nullptr;
    }
    return driver;
}

} // namespace qe
