// Writes the seed corpora of the sound decoder fuzzers:
//
//     make_sound_seeds tests/fuzz/corpus
//
// corpus/wav_decoder/ gets small WAV files of each sample layout and chunk
// arrangement the decoder handles; corpus/vorbis_decoder/ short mono and
// stereo Vorbis tones. The output is the same on every run, so the committed
// seeds change only when this program does.

#include "tests/support/VorbisEncoder.h"
#include "tests/support/WavBytes.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace qe::test;

constexpr qe::u32 kRate = 8000;
constexpr qe::u32 kFrontCentre = 0x4;
constexpr qe::u32 kFrontPair = 0x3;

void write(const std::filesystem::path& folder, const char* name, const std::string& bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_sound_seeds CORPUS_FOLDER\n";
        return 2;
    }
    const std::filesystem::path corpus = argv[1];

    const std::filesystem::path wav = corpus / "wav_decoder";
    const std::string samples = byteRamp(32);
    const std::string fmt = riffChunk("fmt ", pcmFormat(1, kRate, 16));
    write(wav, "mono16.wav", pcmWavFile(1, kRate, 16, samples));
    write(wav, "stereo8.wav", pcmWavFile(2, kRate, 8, samples));
    write(wav, "extensible_stereo.wav",
          wavFile(riffChunk("fmt ", extensibleFormat(2, kRate, 16, kFrontPair)) + riffChunk("data", samples)));
    write(wav, "extensible_mono.wav",
          wavFile(riffChunk("fmt ", extensibleFormat(1, kRate, 8, kFrontCentre)) + riffChunk("data", samples)));
    write(wav, "odd_chunks.wav",
          wavFile(riffChunk("LIST", "odd") + riffChunk("data", byteRamp(9)) + fmt + riffChunk("junk", "tail")));
    write(wav, "oversized_data.wav", wavFile(fmt + riffChunkClaiming("data", 4096, samples), "riff", "wave"));

    const std::filesystem::path vorbis = corpus / "vorbis_decoder";
    for (int channels = 1; channels <= 2; ++channels) {
        VorbisTone tone;
        tone.channels = channels;
        tone.sampleRate = kRate;
        tone.frames = kRate / 20;
        write(vorbis, channels == 1 ? "mono.ogg" : "stereo.ogg", encodeVorbis(tone));
    }
    return 0;
}
