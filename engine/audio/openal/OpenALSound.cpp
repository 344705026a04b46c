/*
 * Keeps a driver reference for each sound's lifetime and answers the sound property's loader query
 * from the sound's content key.
 */
#include "engine/audio/openal/OpenALSound.h"

#include "engine/audio/openal/OpenALAudioDriver.h"
#include "engine/scene/nodes/SceneFile.h"

namespace qe {

OpenALSound::OpenALSound(const ContentKey& key, OpenALAudioDriver* driver) : ISound(key), m_driver(driver)
{
    m_driver->addReference();
}

OpenALSound::~OpenALSound()
{
    m_driver->release();
}

IContentLoader* OpenALSound::getResourceLoader() const
{
    return getContentLoader(getContentKey());
}

} // namespace qe
