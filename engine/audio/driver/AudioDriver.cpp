#include "engine/audio/driver/AudioDriver.h"

#include "engine/audio/decoders/SoundDecoderRegistry.h"
#include "engine/core/io/FileSystem.h"

namespace qe {

AudioDriver::AudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem,
                         SoundDecoderRegistry* decoders)
    : m_parameters(parameters), m_fileSystem(fileSystem), m_decoders(decoders)
{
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
    static const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
        {UpdateEvent::kTypeId, eventHandler<&AudioDriver::onUpdateEvent>},
    });
    return table;
}

ISound* AudioDriver::createSound(IInputFile*, const ContentKey&)
{
    return nullptr;
}

bool AudioDriver::update(u32)
{
    return false;
}

bool AudioDriver::onUpdateEvent(UpdateEvent* event)
{
    return update(event->elapsed);
}

} // namespace qe
