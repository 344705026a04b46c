#pragma once

// Base of the audio back ends. A driver makes playable sounds from sound
// files, streaming those whose decoded size passes a threshold, and does its
// periodic work on update events. The device owns it and makes it one of its
// receivers. Main thread only, unless a back end says otherwise.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/core/text/String.h"

namespace qe {

class FileSystem;
class IInputFile;
class ISound;
class SoundDecoderRegistry;

class AudioDriver : public IEventListener
{
public:
    // Decoded sizes in bytes above this are streamed.
    static constexpr u32 kDefaultStreamingThreshold = 262144;

    // Takes a reference to fileSystem and to decoders; either may be null.
    AudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem, SoundDecoderRegistry* decoders);
    ~AudioDriver() override;
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    static const MessageMap& getEventTable();

    // Makes the back end current or suspends it. The base has nothing to do
    // and is never active.
    virtual void setActive(bool active);
    virtual bool isActive() const;

    // Sounds whose decoded size in bytes is above the threshold are streamed;
    // 0 streams every sound, the largest value none.
    virtual void setStreamingThreshold(u32 bytes);
    virtual u32 getStreamingThreshold() const;

    // A new playable sound holding one reference, or null when this driver
    // cannot make one. The base makes none.
    virtual ISound* createSound(IInputFile* file, const ContentKey& key);

    // createSound on the file at path, opened through the file system; null
    // when it does not open.
    virtual ISound* createSoundFromFile(const stringw& path, const ContentKey& key);

    // A name for the log.
    virtual stringw getName() const = 0;

    // Periodic work on each update. The base does none and answers false, so
    // the other receivers still get the update event.
    virtual bool update(u32 milliseconds);

    bool onUpdateEvent(UpdateEvent* event);

    u32 getDriverType() const { return m_parameters.driverType; }
    const AudioCreationParameters& getParameters() const { return m_parameters; }
    FileSystem* getFileSystem() const { return m_fileSystem; }
    // What turns sound files into sample streams.
    SoundDecoderRegistry* getDecoderRegistry() const { return m_decoders; }

private:
    AudioCreationParameters m_parameters;
    FileSystem* m_fileSystem;
    SoundDecoderRegistry* m_decoders;
    u32 m_streamingThreshold = kDefaultStreamingThreshold;
};

// The driver the device uses now, for code below the device (sound cues
// choosing how their files load). No reference is held; null without one.
AudioDriver* getCurrentAudioDriver();

// Called by the device as it installs and drops drivers.
void setCurrentAudioDriver(AudioDriver* driver);

} // namespace qe
