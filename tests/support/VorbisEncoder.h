#pragma once

// Ogg Vorbis streams made with libvorbisenc, for tests and seed corpora.

#include <string>
#include <vector>

namespace qe::test {

struct VorbisTone
{
    int channels = 1;
    int sampleRate = 22050;
    int frames = 22050 / 4;
    // A 440 Hz sine of this peak (1 is full scale) on every channel.
    float amplitude = 0.5f;
};

// The stream's pages in order: the headers first, then one page per audio
// packet, so that a test can take pages out.
std::vector<std::string> encodeVorbisPages(const VorbisTone& tone);

// The whole stream.
std::string encodeVorbis(const VorbisTone& tone);

} // namespace qe::test
