#pragma once

// The silent driver: it plays nothing and makes no sounds, so sound resources
// load as null while it is in use.

#include "engine/audio/driver/AudioDriver.h"

namespace qe {

class NullAudioDriver : public AudioDriver
{
public:
    NullAudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem, SoundDecoderRegistry* decoders);

    // "Null audio device".
    stringw getName() const override;
};

} // namespace qe
