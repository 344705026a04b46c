/*
 * Base audio driver: it holds references to the file system and the decoder registry for its
 * lifetime, and listens to driver and system events. Update events reach update through the event
 * table. createSoundFromFile opens a file and hands it to the back end's createSound. A
 * process-wide pointer records the current driver without owning it.
 */
#include "engine/audio/driver/AudioDriver.h"

#include "engine/audio/decoders/SoundDecoderRegistry.h"
#include "engine/core/io/FileSystem.h"

namespace qe {

namespace {

// Main thread only, like the device that sets it.
AudioDriver* g_currentAudioDriver = nullptr;

} // namespace

AudioDriver::AudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem,
                         SoundDecoderRegistry* decoders)
    : m_parameters(parameters), m_fileSystem(fileSystem), m_decoders(decoders)
{
    // Sets which event categories this receiver is offered.
    setCategoryMask(EventCategory::Driver | EventCategory::System);
    if (m_fileSystem)
        m_fileSystem->addReference();
    if (m_decoders)
        m_decoders->addReference();
}

AudioDriver::~AudioDriver()
{
    if (m_fileSystem)
        m_fileSystem->release();
    if (m_decoders)
        m_decoders->release();
}

const MessageMap& AudioDriver::getEventTable()
{
    // Built once from the base listener's table plus the update entry, so the base handlers stay
    // in place.
    static const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
        {UpdateEvent::kTypeId, eventHandler<&AudioDriver::onUpdateEvent>},
    });
    return table;
}

void AudioDriver::setActive(bool)
{
}

bool AudioDriver::isActive() const
{
    return false;
}

void AudioDriver::setStreamingThreshold(u32 bytes)
{
    m_streamingThreshold = bytes;
}

u32 AudioDriver::getStreamingThreshold() const
{
    return m_streamingThreshold;
}

ISound* AudioDriver::createSound(IInputFile*, const ContentKey&)
{
    return nullptr;
}

ISound* AudioDriver::createSoundFromFile(const stringw& path, const ContentKey& key)
{
    if (!m_fileSystem)
        return nullptr;
    IInputFile* file = m_fileSystem->createReadFile(path);
    if (!file)
        return nullptr;
    ISound* sound = createSound(file, key);
    // This opening reference is dropped here, so a sound that keeps the file must hold its own
    // reference.
    file->release();
    return sound;
}

bool AudioDriver::update(u32)
{
    return false;
}

bool AudioDriver::onUpdateEvent(UpdateEvent* event)
{
    // update's answer becomes the handler's answer.
    return update(event->elapsed);
}

AudioDriver* getCurrentAudioDriver()
{
    return g_currentAudioDriver;
}

void setCurrentAudioDriver(AudioDriver* driver)
{
    g_currentAudioDriver = driver;
}

} // namespace qe
