#include "engine/audio/driver/ISound.h"

namespace qe {

ISound* ISound::cloneSound()
{
    IContent* clone = cloneAsContent();
    if (!clone)
        return nullptr;
    if (ISound* sound = dynamic_cast<ISound*>(clone))
        return sound;
    clone->release();
    return nullptr;
}

} // namespace qe
