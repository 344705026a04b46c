// RIFF/WAVE files over arbitrary bytes: the chunk scan, the decoder's reads
// and rewinds, and the WAV writer over what it decodes.

#include "engine/audio/decoders/WavDecoder.h"
#include "tests/fuzz/SoundFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;
    return qe::fuzz::fuzzDecoderFactory(qe::WavDecoderFactory(), data, size, u"fuzz.wav");
}
