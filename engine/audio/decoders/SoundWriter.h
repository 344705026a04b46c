#pragma once

// Writes a decoder's samples into a file of one sound format.

#include "engine/audio/decoders/CAudioDecoder.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/IOutputFile.h"
#include "engine/core/text/String.h"

namespace qe {

class SoundWriter : public ReferenceCounted
{
public:
    // Whether a file of this name is one this writer makes.
    virtual bool supportsExtension(const stringw& fileName) const = 0;

    // Writes the samples the decoder delivers from its current position;
    // false when the file could not be written completely.
    virtual bool write(IOutputFile* file, CAudioDecoder* decoder) const = 0;
};

} // namespace qe
