/*
 * Tests the Ogg Vorbis decoder and its factory on streams encoded by the test itself. It checks
 * which channel counts are accepted or refused, reading and rewinding, a stream with one page
 * lost, input that is not Vorbis, and how the input file's reference count is kept.
 */
#include "engine/audio/decoders/OggVorbisDecoder.h"

#include "tests/support/TestFiles.h"
#include "tests/support/VorbisEncoder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qe {
namespace {

constexpr u32 kFramesPerRead = 1000;

// Every sample the decoder delivers, read kFramesPerRead frames at a time.
std::vector<s16> readAllSamples(CAudioDecoder* decoder)
{
    const u32 channels = static_cast<u32>(decoder->getChannels());
    std::vector<s16> samples;
    std::vector<s16> buffer(kFramesPerRead * channels);
    // The loop ends on a read of 0 frames. Only frames × channels samples are copied, so stale
    // buffer contents after a short read are never appended; 4410 mono frames come as four reads
    // of 1000, one of 410, then 0.
    while (const u32 frames = decoder->read(buffer.data(), kFramesPerRead))
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + frames * channels);
    return samples;
}

s32 peakOf(const std::vector<s16>& samples)
{
    // Widening to s32 before abs lets -32768 count as 32768 without overflowing s16.
    s32 peak = 0;
    for (s16 sample : samples)
        peak = std::max(peak, std::abs(static_cast<s32>(sample)));
    return peak;
}

TEST(OggVorbisDecoder, MonoAndStereoDecodeSixChannelsAreRefused)
{
    struct Case
    {
        int channels;
        int sampleRate;
        SampleFormat format;
    };
    const Case cases[] = {
        {1, 22050, SampleFormat::Mono16},
        {2, 44100, SampleFormat::Stereo16},
        {6, 22050, SampleFormat::None},
    };
    OggDecoderFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        test::VorbisTone tone;
        tone.channels = c.channels;
        tone.sampleRate = c.sampleRate;
        // A fifth of a second: 4410 frames at 22050 Hz, 8820 at 44100 Hz.
        tone.frames = c.sampleRate / 5;
        const std::string stream = test::encodeVorbis(tone);
        ASSERT_FALSE(stream.empty());
        IInputFile* file = test::memoryFile(stream, u"music/tone.ogg");
        // vorbisfile opens every one of them.
        EXPECT_TRUE(factory.probe(file));
        file->seek(0);

        CAudioDecoder* decoder = factory.createDecoder(file, ContentKey());
        // The six-channel case passes probe but must get no decoder; a mismatch stops the case
        // here.
        ASSERT_EQ(decoder != nullptr, c.format != SampleFormat::None);
        if (decoder) {
            EXPECT_EQ(decoder->getSampleFormat(), c.format);
            EXPECT_EQ(decoder->getChannels(), c.channels);
            EXPECT_EQ(decoder->getSampleRate(), c.sampleRate);
            EXPECT_EQ(decoder->getFrameCount(), static_cast<u32>(tone.frames));
            EXPECT_EQ(decoder->getName(), string("music/tone.ogg"));

            const std::vector<s16> samples = readAllSamples(decoder);
            EXPECT_EQ(samples.size(), static_cast<size_t>(tone.frames * c.channels));
            // The loudest sample must be within 15% of the tone's amplitude scaled to full range.
            EXPECT_NEAR(peakOf(samples), tone.amplitude * 32767, 0.15 * tone.amplitude * 32767);

            ASSERT_TRUE(decoder->rewind());
            // After rewind, a second full read must give exactly the same samples.
            EXPECT_EQ(readAllSamples(decoder), samples);
            decoder->release();
        }
        file->release();
    }
}

TEST(OggVorbisDecoder, AMissingPageIsSteppedOver)
{
    test::VorbisTone tone;
    tone.frames = tone.sampleRate;
    std::vector<std::string> pages = test::encodeVorbisPages(tone);
    // More than 12 pages makes sure the middle page is audio, not a header page.
    ASSERT_GT(pages.size(), 12u);

    // The headers take the first pages; drop one audio page from the middle.
    std::string stream;
    const size_t dropped = pages.size() / 2;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i != dropped)
            stream += pages[i];
    }
    IInputFile* file = test::memoryFile(stream, u"gap.ogg");
    CAudioDecoder* decoder = OggDecoderFactory().createDecoder(file, ContentKey());
    // Releasing the file this early works because the decoder holds its own reference, as the last
    // test shows.
    file->release();
    ASSERT_NE(decoder, nullptr);

    // One read for the whole stream goes on past the gap; only the lost
    // page's frames are missing.
    std::vector<s16> samples(static_cast<size_t>(tone.frames));
    const u32 frames = decoder->read(samples.data(), static_cast<u32>(tone.frames));
    EXPECT_LT(frames, static_cast<u32>(tone.frames));
    // The gap costs frames, but at most a quarter of them, so decoding carried on past it.
    EXPECT_GT(frames, static_cast<u32>(tone.frames) * 3 / 4);
    // The single read used up the stream, so nothing is left.
    EXPECT_EQ(decoder->read(samples.data(), 1), 0u);
    decoder->release();
}

TEST(OggVorbisDecoder, OtherFilesGiveNoDecoder)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const std::string vorbis = test::encodeVorbis(test::VorbisTone());
    const Case cases[] = {
        {"empty", ""},
        {"a WAV file", test::pcmWavFile(1, 22050, 16, test::byteRamp(64))},
        {"text", "OggS is not enough to make a stream"},
        {"the first header page alone", vorbis.substr(0, test::encodeVorbisPages(test::VorbisTone())[0].size())},
    };
    OggDecoderFactory factory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IInputFile* file = test::memoryFile(c.bytes, u"x.ogg");
        EXPECT_FALSE(factory.probe(file));
        // Probing reads from the file, so it is rewound before createDecoder.
        file->seek(0);
        EXPECT_EQ(factory.createDecoder(file, ContentKey()), nullptr);
        // A refused file must come back with only the test's reference.
        EXPECT_EQ(file->getReferenceCount(), 1);
        file->release();
    }
}

TEST(OggVorbisDecoder, HoldsItsFileUntilDestroyed)
{
    IInputFile* file = test::memoryFile(test::encodeVorbis(test::VorbisTone()));
    OggVorbisDecoder* decoder = new OggVorbisDecoder(file);
    // The constructor adds a reference to the file, and releasing the decoder gives it back.
    EXPECT_EQ(file->getReferenceCount(), 2);
    EXPECT_GT(decoder->getFrameCount(), 0u);
    decoder->release();
    EXPECT_EQ(file->getReferenceCount(), 1);
    file->release();
}

} // namespace
} // namespace qe
