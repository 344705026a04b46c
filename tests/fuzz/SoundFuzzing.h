#pragma once

// The body of the sound decoder fuzzers: the input as an engine file, the
// factory's probe, and a decoder made over it read through twice, in steps
// of changing size and into a WAV file.

#include "engine/audio/decoders/SoundDecoderFactory.h"
#include "engine/audio/decoders/WavWriter.h"
#include "engine/core/io/BufferReadFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qe::fuzz {

// A small stream can decode to far more samples than it holds: reading and
// writing stop after this many bytes.
constexpr u32 kMaxDecodedBytes = 1 << 20;

// A file over a block of exactly size bytes, so that going past it is caught.
inline BufferReadFile* blockFile(const std::uint8_t* data, std::size_t size, const char16_t* name)
{
    u8* block = new u8[size ? size : 1];
    if (data && size)
        std::memcpy(block, data, size);
    return new BufferReadFile(block, static_cast<s32>(size), stringw(name), true);
}

// Reads the frames, then rewinds and writes them as a WAV file into a fixed
// block. Returns a number that depends on every sample read.
inline std::size_t drain(CAudioDecoder* decoder)
{
    constexpr u32 kSteps[] = {1, 7, 4096};
    constexpr u32 kLargestFrame = 4;
    std::vector<u8> buffer(4096 * kLargestFrame);
    std::size_t sum = 0;
    std::size_t bytes = 0;
    for (u32 step = 0; bytes < kMaxDecodedBytes; ++step) {
        const u32 frames = decoder->read(buffer.data(), kSteps[step % 3]);
        if (frames == 0)
            break;
        for (u32 i = 0; i < frames * decoder->getBytesPerFrame(); ++i)
            sum += buffer[i];
        bytes += frames * decoder->getBytesPerFrame();
    }
    if (decoder->rewind()) {
        BufferReadFile* out = blockFile(nullptr, kMaxDecodedBytes, u"fuzz-out.wav");
        sum += WavWriter().write(out, decoder) ? 1 : 0;
        sum += static_cast<std::size_t>(out->getPosition());
        out->release();
    }
    return sum;
}

inline int fuzzDecoderFactory(const SoundDecoderFactory& factory, const std::uint8_t* data, std::size_t size,
                              const char16_t* name)
{
    IInputFile* file = blockFile(data, size, name);
    std::size_t sink = factory.probe(file) ? 1 : 0;
    file->seek(0);
    CAudioDecoder* decoder = factory.createDecoder(file, ContentKey());
    file->release();
    if (decoder) {
        sink += drain(decoder);
        decoder->release();
    }
    // Keeps the reads from being optimised away.
    static volatile std::size_t total = 0;
    total = total + sink;
    return 0;
}

} // namespace qe::fuzz
