#pragma once

// RIFF/WAVE files built byte by byte, so that tests and seed corpora can say
// exactly which chunks a file holds and in which order.

#include "engine/core/base/Types.h"

#include <string>

namespace qe::test {

std::string littleEndian16(u32 value);
std::string littleEndian32(u32 value);

// A chunk: its id, the body's size, the body and, after an odd body, a pad
// byte.
std::string riffChunk(const char* id, const std::string& body);

// A chunk header that claims declaredSize bytes, followed by body as it is.
std::string riffChunkClaiming(const char* id, u32 declaredSize, const std::string& body);

// The 12-byte file header (tags as given) followed by chunks.
std::string wavFile(const std::string& chunks, const char* riff = "RIFF", const char* wave = "WAVE");

// A 16-byte "fmt " body of format tag 1.
std::string pcmFormat(u32 channels, u32 sampleRate, u32 bitsPerSample);

// A 40-byte "fmt " body of the extensible format; the sub-format is integer
// PCM unless pcm is false.
std::string extensibleFormat(u32 channels, u32 sampleRate, u32 bitsPerSample, u32 channelMask, bool pcm = true);

// A plain WAV file: "fmt " then "data".
std::string pcmWavFile(u32 channels, u32 sampleRate, u32 bitsPerSample, const std::string& samples);

// count bytes counting up from first, wrapping at 256: sample data whose
// every byte is easy to check.
std::string byteRamp(u32 count, u8 first = 0);

// frames of a 440 Hz sine at half of full scale on every channel, as 8-bit
// unsigned or 16-bit signed little-endian samples: something to hear.
std::string toneSamples(u32 frames, u32 sampleRate, u32 channels, u32 bitsPerSample);

} // namespace qe::test
