/*
 * Builds RIFF/WAVE files from little-endian fields. formatFields lays out the 16 common bytes of a
 * "fmt " body, and extensibleFormat appends the extension block to them. riffChunk wraps a body in
 * an id and size header and pads odd bodies, while riffChunkClaiming writes any size the caller
 * states. wavFile puts the outer header in front of chunks that are already built. The sample
 * helpers produce data for the "data" chunk.
 */
#include "tests/support/WavBytes.h"

#include <cmath>

namespace qe::test {

namespace {

constexpr u32 kFormatTagPcm = 1;
constexpr u32 kFormatTagExtensible = 0xFFFE;
// The extension counts 2 bytes of valid bits, a 4-byte channel mask and a 16-byte GUID: 22 bytes.
// That makes the body 16 + 2 + 22 = 40 bytes.
constexpr u32 kExtensionSize = 22;

// Integer PCM and IEEE float sub-format GUIDs as the file stores them; they
// differ in the first byte.
constexpr unsigned char kSubFormatTail[15] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr unsigned char kPcmSubFormat = 0x01;
constexpr unsigned char kFloatSubFormat = 0x03;

// With 2 channels of 16 bits, blockAlign is 2 * 2 = 4 bytes per frame, and at 44100 Hz the byte
// rate is 44100 * 4 = 176400.
std::string formatFields(u32 tag, u32 channels, u32 sampleRate, u32 bitsPerSample)
{
    const u32 blockAlign = channels * (bitsPerSample / 8);
    return littleEndian16(tag) + littleEndian16(channels) + littleEndian32(sampleRate) +
           littleEndian32(sampleRate * blockAlign) + littleEndian16(blockAlign) + littleEndian16(bitsPerSample);
}

} // namespace

std::string littleEndian16(u32 value)
{
    // Low byte first: 0x1234 gives 0x34 then 0x12; bits above 16 are dropped.
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string littleEndian32(u32 value)
{
    // The low half comes first, so 0x12345678 gives 78 56 34 12.
    return littleEndian16(value) + littleEndian16(value >> 16);
}

std::string riffChunk(const char* id, const std::string& body)
{
    // The declared size is the body's own length; the pad byte is not counted, so a 3-byte body
    // gives 12 bytes in all but a size field of 3.
    std::string chunk = riffChunkClaiming(id, static_cast<u32>(body.size()), body);
    if (body.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

std::string riffChunkClaiming(const char* id, u32 declaredSize, const std::string& body)
{
    // Exactly four characters of id are copied, so id must point to at least four.
    return std::string(id, 4) + littleEndian32(declaredSize) + body;
}

std::string wavFile(const std::string& chunks, const char* riff, const char* wave)
{
    // The RIFF size counts the 4-byte form tag and the chunks but not the first 8 bytes.
    return std::string(riff, 4) + littleEndian32(static_cast<u32>(4 + chunks.size())) + std::string(wave, 4) + chunks;
}

std::string pcmFormat(u32 channels, u32 sampleRate, u32 bitsPerSample)
{
    return formatFields(kFormatTagPcm, channels, sampleRate, bitsPerSample);
}

std::string extensibleFormat(u32 channels, u32 sampleRate, u32 bitsPerSample, u32 channelMask, bool pcm)
{
    std::string body = formatFields(kFormatTagExtensible, channels, sampleRate, bitsPerSample);
    body += littleEndian16(kExtensionSize) + littleEndian16(bitsPerSample) + littleEndian32(channelMask);
    // The GUID's first byte chooses between the two sub-formats, and the fixed tail follows it.
    body += static_cast<char>(pcm ? kPcmSubFormat : kFloatSubFormat);
    body.append(reinterpret_cast<const char*>(kSubFormatTail), sizeof(kSubFormatTail));
    return body;
}

std::string pcmWavFile(u32 channels, u32 sampleRate, u32 bitsPerSample, const std::string& samples)
{
    return wavFile(riffChunk("fmt ", pcmFormat(channels, sampleRate, bitsPerSample)) + riffChunk("data", samples));
}

std::string byteRamp(u32 count, u8 first)
{
    std::string bytes(count, '\0');
    // The sum wraps as a u8, so first 250 with count 10 gives 250 to 255, then 0 to 3.
    for (u32 i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(static_cast<u8>(first + i));
    return bytes;
}

std::string toneSamples(u32 frames, u32 sampleRate, u32 channels, u32 bitsPerSample)
{
    std::string samples;
    for (u32 frame = 0; frame < frames; ++frame) {
        // The value stays within -0.5 to 0.5, so neither sample width can overflow.
        const double value = 0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * frame / sampleRate);
        for (u32 channel = 0; channel < channels; ++channel) {
            // 8-bit samples are unsigned around 128: a value of 0.5 gives 128 + lround(63.5) =
            // 192. 16-bit samples are signed: 0.5 gives lround(16383.5) = 16384, written low byte
            // first.
            if (bitsPerSample == 8)
                samples.push_back(static_cast<char>(static_cast<u8>(128 + std::lround(value * 127))));
            else
                samples += littleEndian16(static_cast<u16>(static_cast<s16>(std::lround(value * 32767))));
        }
    }
    return samples;
}

} // namespace qe::test
