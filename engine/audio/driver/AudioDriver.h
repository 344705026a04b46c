#pragma once

// AudioDriver: the interface of the audio back ends. A driver turns sound
// files into playable sounds and gets the device's update ticks; the device
// creates one from its audio creation parameters and registers it as event
// receiver. It accepts driver and system events, so the update event reaches
// it.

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

class AudioDriver : public IEventListener
{
public:
    // Takes a reference to fileSystem (which may be null). The sound decoder
    // registry joins the arguments once the decoders exist.
    AudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem);
    ~AudioDriver() override;
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    static const MessageMap& getEventTable();

    // A new playable sound holding one reference, or null when this driver
    // cannot make one. The base makes none.
    virtual ISound* createSound(IInputFile* file, const ContentKey& key);

    // A name for the log.
    virtual stringw getName() const = 0;

    // Per-tick work of the back end; the base has none and answers false, so
    // the update event goes on to the other receivers.
    virtual bool update(u32 milliseconds);

    bool onUpdateEvent(UpdateEvent* event);

    u32 getDriverType() const { return m_parameters.driverType; }
    const AudioCreationParameters& getParameters() const { return m_parameters; }
    FileSystem* getFileSystem() const { return m_fileSystem; }

private:
    AudioCreationParameters m_parameters;
    FileSystem* m_fileSystem;
};

} // namespace qe
