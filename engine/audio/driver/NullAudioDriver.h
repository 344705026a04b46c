#pragma once

// The audio driver of audio type 0: it plays nothing and creates no sounds,
// so every sound resource loaded while it is active is absent.

#include "engine/audio/driver/AudioDriver.h"

namespace qe {

class NullAudioDriver : public AudioDriver
{
public:
    NullAudioDriver(const AudioCreationParameters& parameters, FileSystem* fileSystem);

    // "Null audio device".
    stringw getName() const override;
};

} // namespace qe
