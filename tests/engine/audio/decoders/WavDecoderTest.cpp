/*
 * Checks WavDecoder and its factory against hand-built RIFF files. For each file the test checks
 * whether probe accepts the chunk layout and whether createDecoder yields a decoder. It also
 * checks the format, channels, frame count and bytes the decoder delivers, read whole and then in
 * pieces after a rewind. A probe can pass while no decoder comes out, so the two results are kept
 * apart. Two more tests check that a decoder holds a reference to its file and yields nothing
 * without one.
 */
#include "engine/audio/decoders/WavDecoder.h"

#include "tests/support/TestFiles.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::byteRamp;
using test::extensibleFormat;
using test::pcmFormat;
using test::pcmWavFile;
using test::riffChunk;
using test::riffChunkClaiming;
using test::wavFile;

// Every case that yields a decoder is expected to report this rate.
constexpr u32 kRate = 22050;

// Channel masks of the extensible format: speaker bits.
constexpr u32 kFrontCentre = 0x4;
constexpr u32 kFrontPair = 0x3;
constexpr u32 kFrontPairAndRearPair = 0x33;

// The format tag of IEEE float samples, which is not decoded.
constexpr char kFloatFormatTag = 3;

// Cases that scan but have no format are layouts that probe accepts while createDecoder refuses
// their sample format.
struct Case
{
    const char* name;
    std::string file;
    // Whether the chunk scan accepts the file.
    bool scans;
    // SampleFormat::None: no decoder.
    SampleFormat format;
    s32 channels;
    u32 frames;
    // What reading the whole decoder delivers.
    std::string samples;
};

// Frames are sample bytes divided by channels times bytes per sample. So 20 bytes give 10 mono
// 16-bit frames, 5 stereo 16-bit frames and 20 extensible mono 8-bit frames.
std::vector<Case> cases()
{
    const std::string samples = byteRamp(20);
    const std::string fmt16 = riffChunk("fmt ", pcmFormat(1, kRate, 16));
    const std::string data = riffChunk("data", samples);
    // A 32-bit PCM format body whose first byte is then replaced by the float tag; probe is
    // expected to reject it.
    std::string floatTag = pcmFormat(1, kRate, 32);
    floatTag[0] = kFloatFormatTag;
    // A data chunk claiming 1000 bytes but holding 21 is read as the 10 whole frames present, and
    // a chunk after data is ignored.
    return {
        {"plain mono 16-bit", pcmWavFile(1, kRate, 16, samples), true, SampleFormat::Mono16, 1, 10, samples},
        {"plain stereo 8-bit", pcmWavFile(2, kRate, 8, byteRamp(12)), true, SampleFormat::Stereo8, 2, 6, byteRamp(12)},
        {"plain mono 8-bit", pcmWavFile(1, kRate, 8, byteRamp(5)), true, SampleFormat::Mono8, 1, 5, byteRamp(5)},
        {"plain stereo 16-bit", pcmWavFile(2, kRate, 16, samples), true, SampleFormat::Stereo16, 2, 5, samples},
        {"odd chunk padded before data", wavFile(fmt16 + riffChunk("LIST", "abc") + data), true, SampleFormat::Mono16,
         1, 10, samples},
        {"data before fmt", wavFile(data + fmt16), true, SampleFormat::Mono16, 1, 10, samples},
        {"lower-case RIFF and WAVE", wavFile(fmt16 + data, "riff", "wave"), true, SampleFormat::Mono16, 1, 10, samples},
        {"extensible stereo front pair", wavFile(riffChunk("fmt ", extensibleFormat(2, kRate, 16, kFrontPair)) + data),
         true, SampleFormat::Stereo16, 2, 5, samples},
        {"extensible mono front centre", wavFile(riffChunk("fmt ", extensibleFormat(1, kRate, 8, kFrontCentre)) + data),
         true, SampleFormat::Mono8, 1, 20, samples},
        {"extensible stereo with rear speakers",
         wavFile(riffChunk("fmt ", extensibleFormat(2, kRate, 16, kFrontPairAndRearPair)) + data), true,
         SampleFormat::None, 0, 0, ""},
        {"extensible float samples",
         wavFile(riffChunk("fmt ", extensibleFormat(1, kRate, 16, kFrontCentre, false)) + data), true,
         SampleFormat::None, 0, 0, ""},
        {"24-bit samples", pcmWavFile(1, kRate, 24, byteRamp(30)), true, SampleFormat::None, 0, 0, ""},
        {"sample rate 0", pcmWavFile(1, 0, 16, samples), true, SampleFormat::None, 0, 0, ""},
        {"sample rate beyond the signed range", pcmWavFile(1, 0x80000000u, 16, samples), true, SampleFormat::None, 0, 0,
         ""},
        {"three channels", pcmWavFile(3, kRate, 16, byteRamp(24)), true, SampleFormat::None, 0, 0, ""},
        {"data size beyond the file", wavFile(fmt16 + riffChunkClaiming("data", 1000, byteRamp(21))), true,
         SampleFormat::Mono16, 1, 10, samples},
        {"chunk after data", wavFile(fmt16 + data + riffChunk("LIST", "not samples!")), true, SampleFormat::Mono16, 1,
         10, samples},
        {"fmt larger than 40 bytes", wavFile(riffChunk("fmt ", pcmFormat(1, kRate, 16) + std::string(26, '\0')) + data),
         false, SampleFormat::None, 0, 0, ""},
        {"format tag of float samples", wavFile(riffChunk("fmt ", floatTag) + data), false, SampleFormat::None, 0, 0,
         ""},
        {"no data chunk", wavFile(fmt16), false, SampleFormat::None, 0, 0, ""},
        {"empty data chunk", wavFile(fmt16 + riffChunk("data", "")), false, SampleFormat::None, 0, 0, ""},
        {"no fmt chunk", wavFile(data), false, SampleFormat::None, 0, 0, ""},
        {"chunk claiming more than the file before data",
         wavFile(fmt16 + riffChunkClaiming("junk", 0xFFFFFFF0u, "") + data), false, SampleFormat::None, 0, 0, ""},
        {"not RIFF", wavFile(fmt16 + data, "RIFX"), false, SampleFormat::None, 0, 0, ""},
        {"cut inside the file header", pcmWavFile(1, kRate, 16, samples).substr(0, 10), false, SampleFormat::None, 0, 0,
         ""},
    };
}

// Reads frames a few at a time until the decoder delivers none.
std::string readInPieces(CAudioDecoder* decoder, u32 framesPerRead)
{
    std::string bytes;
    std::vector<char> buffer(framesPerRead * decoder->getBytesPerFrame());
    // A short last read still counts: 10 frames in pieces of 3 come as 3, 3, 3, 1, and then 0 ends
    // the loop.
    while (const u32 frames = decoder->read(buffer.data(), framesPerRead))
        bytes.append(buffer.data(), frames * decoder->getBytesPerFrame());
    return bytes;
}

TEST(WavDecoder, ChunkLayoutsAndFormats)
{
    WavDecoderFactory factory;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        IInputFile* file = test::memoryFile(c.file, u"sounds/case.wav");
        // probe may move the position, so it goes back to 0 before createDecoder.
        EXPECT_EQ(factory.probe(file), c.scans);
        file->seek(0);

        CAudioDecoder* decoder = factory.createDecoder(file, ContentKey());
        // ASSERT here ends the whole test at the first case whose decoder presence is wrong.
        ASSERT_EQ(decoder != nullptr, c.format != SampleFormat::None);
        if (decoder) {
            EXPECT_EQ(decoder->getSampleFormat(), c.format);
            EXPECT_EQ(decoder->getChannels(), c.channels);
            EXPECT_EQ(decoder->getSampleRate(), static_cast<s32>(kRate));
            EXPECT_EQ(decoder->getFrameCount(), c.frames);
            EXPECT_EQ(decoder->getName(), string("sounds/case.wav"));

            // Everything at once, with room to spare; then nothing more.
            std::vector<char> buffer(c.samples.size() + 64);
            // Asks for 8 frames too many; at no more than 4 bytes per frame they fit in the 64
            // spare bytes.
            const u32 all = decoder->read(buffer.data(), c.frames + 8);
            EXPECT_EQ(all, c.frames);
            EXPECT_EQ(std::string(buffer.data(), all * decoder->getBytesPerFrame()), c.samples);
            EXPECT_EQ(decoder->read(buffer.data(), 1), 0u);

            // rewind must succeed for the piecewise read to see the same bytes again.
            ASSERT_TRUE(decoder->rewind());
            EXPECT_EQ(readInPieces(decoder, 3), c.samples);
            decoder->release();
        }
        file->release();
    }
}

TEST(WavDecoder, HoldsItsFileUntilDestroyed)
{
    IInputFile* file = test::memoryFile(pcmWavFile(1, kRate, 16, byteRamp(8)));
    WavDecoder* decoder = new WavDecoder(file);
    // Two references, the test's and the one the decoder took; 8 bytes of mono 16-bit make 4
    // frames.
    EXPECT_EQ(file->getReferenceCount(), 2);
    EXPECT_EQ(decoder->getFrameCount(), 4u);
    decoder->release();
    EXPECT_EQ(file->getReferenceCount(), 1);
    file->release();
}

TEST(WavDecoder, WithoutAFileItReadsNothing)
{
    // The decoder lives on the stack, so it needs no release; with a null file every query reports
    // empty.
    WavDecoder decoder(nullptr);
    char buffer[4];
    EXPECT_EQ(decoder.getFrameCount(), 0u);
    EXPECT_EQ(decoder.read(buffer, 1), 0u);
    EXPECT_FALSE(decoder.rewind());
    EXPECT_FALSE(WavDecoderFactory().probe(nullptr));
}

} // namespace
} // namespace qe
