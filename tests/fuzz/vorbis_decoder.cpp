// Ogg Vorbis streams over arbitrary bytes: the probe, the decoder's callbacks
// into the engine file, its reads and rewinds, and the WAV writer over what
// it decodes.

#include "engine/audio/decoders/OggVorbisDecoder.h"
#include "tests/fuzz/SoundFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Decoding time grows with the stream: keep it short.
    if (size > 64 * 1024)
        return 0;
    return qe::fuzz::fuzzDecoderFactory(qe::OggDecoderFactory(), data, size, u"fuzz.ogg");
}
