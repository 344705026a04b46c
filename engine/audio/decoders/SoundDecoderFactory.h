#pragma once

// Makes decoders for one sound file format. The registry asks each factory
// by file extension first and by the file's contents after that.

#include "engine/audio/decoders/CAudioDecoder.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/text/String.h"

namespace qe {

class SoundDecoderFactory : public ReferenceCounted
{
public:
    // extension comes lower-cased and without its dot.
    virtual bool supportsExtension(const stringw& extension) const = 0;

    // Whether the file, read from its current position, is in this format.
    // Moves the file's position.
    virtual bool probe(IInputFile* file) const = 0;

    // A decoder holding one reference, reading from the file's current
    // position; null when the file does not decode.
    virtual CAudioDecoder* createDecoder(IInputFile* file, const ContentKey& key) const = 0;

protected:
    // decoder as it is when it has frames; otherwise released, and null.
    static CAudioDecoder* keepIfPlayable(CAudioDecoder* decoder)
    {
        if (decoder && decoder->getFrameCount() == 0) {
            decoder->release();
            return nullptr;
        }
        return decoder;
    }
};

} // namespace qe
