/*
 * Turns content objects into sounds: cloneSound hands cloneAsContent's new object to fromContent,
 * which keeps sounds and releases anything else.
 */
#include "engine/audio/driver/ISound.h"

namespace qe {

ISound* ISound::cloneSound()
{
    return fromContent(cloneAsContent());
}

ISound* ISound::fromContent(ReferenceCounted* object)
{
    if (!object)
        return nullptr;
    if (ISound* sound = dynamic_cast<ISound*>(object))
        return sound;
    object->release();
    return nullptr;
}

} // namespace qe
