/*
 * Builds the silent driver on the base driver's parameters, file system and decoders, adding only
 * its fixed display name.
 */
#include "engine/audio/driver/NullAudioDriver.h"

namespace qe {

NullAudioDriver::NullAudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem,
                                 SoundDecoderRegistry* decoders)
    : AudioDriver(parameters, fileSystem, decoders)
{
}

stringw NullAudioDriver::getName() const
{
    return stringw("Null audio device");
}

} // namespace qe
