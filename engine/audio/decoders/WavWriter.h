#pragma once

// Writes a decoder's samples as a PCM RIFF/WAVE file.

#include "engine/audio/decoders/SoundWriter.h"

namespace qe {

class WavWriter : public SoundWriter
{
public:
    // Any name with ".wav" in it.
    bool supportsExtension(const stringw& fileName) const override;

    // A 44-byte header, then the samples the decoder delivers from its
    // current position. The header's sizes always describe the samples
    // written, also when the decoder delivers a different number of frames
    // than it announced. False for a decoder without a sample format, a short
    // write, or more samples than the header's sizes can count.
    bool write(IOutputFile* file, CAudioDecoder* decoder) const override;
};

} // namespace qe
