/*
 * Uploads a whole decoded sound into one pooled OpenAL buffer. The constructor chooses the format,
 * borrows a name and uploads the samples, copying them unless the static-upload extension exists.
 * The destructor gives the name back and drops its references.
 */
#include "engine/audio/openal/OpenALSoundBuffer.h"

#include "engine/audio/openal/OpenALAudioDriver.h"
#include "engine/core/system/Logger.h"

namespace qe {

ALenum OpenALSoundBuffer::toOpenALFormat(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Mono8:
        return AL_FORMAT_MONO8;
    case SampleFormat::Stereo8:
        return AL_FORMAT_STEREO8;
    case SampleFormat::Mono16:
        return AL_FORMAT_MONO16;
    case SampleFormat::Stereo16:
        return AL_FORMAT_STEREO16;
    // None, like any format not listed, maps to 0, which the constructor rejects.
    case SampleFormat::None:
        break;
    }
    return 0;
}

OpenALSoundBuffer::OpenALSoundBuffer(OpenALAudioDriver* driver, SoundData* data) : m_driver(driver)
{
    // The driver reference is taken before any early return, so the destructor's release always
    // balances it.
    m_driver->addReference();
    const ALenum format = toOpenALFormat(data->getSampleFormat());
    if (format == 0) {
        getLogger()->log("Unsupported OpenAL buffer format", LogLevel::ERR);
        return;
    }
    // Without a free name m_name stays 0, which returnBuffers in the destructor ignores.
    if (!m_driver->takeBuffers(1, &m_name))
        return;

    const ALsizei size = static_cast<ALsizei>(data->getByteCount());
    if (AlBufferDataStatic bufferDataStatic = m_driver->getBufferDataStatic()) {
        // OpenAL reads the samples where they are, for as long as the buffer lives.
        bufferDataStatic(m_name, format, data->getSamples(), size, data->getSampleRate());
        // The samples must outlive the buffer here, so this reference is held until the
        // destructor.
        m_data = data;
        m_data->addReference();
    } else {
        m_driver->al().alBufferData(m_name, format, data->getSamples(), size, data->getSampleRate());
    }
}

OpenALSoundBuffer::~OpenALSoundBuffer()
{
    m_driver->returnBuffers(1, &m_name);
    if (m_data)
        m_data->release();
    m_driver->release();
}

} // namespace qe
