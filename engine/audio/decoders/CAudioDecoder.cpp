/*
 * Gives the byte size of one sample for each sample format, and the base decoder's defaults:
 * rewind answers true with nothing to move, and read delivers no frames.
 */
#include "engine/audio/decoders/CAudioDecoder.h"

namespace qe {

u32 getBytesPerSample(SampleFormat format)
{
    switch (format) {
    case SampleFormat::Mono8:
    case SampleFormat::Stereo8:
        return 1;
    case SampleFormat::Mono16:
    case SampleFormat::Stereo16:
        return 2;
    case SampleFormat::None:
        break;
    }
    return 0;
}

bool CAudioDecoder::rewind()
{
    return true;
}

u32 CAudioDecoder::read(void*, u32)
{
    return 0;
}

} // namespace qe
