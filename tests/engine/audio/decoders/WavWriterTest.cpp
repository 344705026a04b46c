/*
 * Checks WavWriter by comparing its output with the bytes the test WAV builder makes for the same
 * format and samples. RampDecoder supplies a chosen format and a byte ramp. It can announce a
 * frame count that differs from what it delivers, so the tests can show that sizes follow the
 * delivered samples. Further cases re-write a decoded file, fail on a target that is too small or
 * a format of None, and match names containing ".wav".
 */
#include "engine/audio/decoders/WavWriter.h"

#include "engine/audio/decoders/WavDecoder.h"
#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace qe {
namespace {

using test::byteRamp;
using test::pcmWavFile;

// Announces one frame count and delivers another, from a byte ramp.
class RampDecoder : public CAudioDecoder
{
public:
    // The ramp holds delivered frames times bytes per sample times channels, while m_frames
    // reports the announced count.
    RampDecoder(SampleFormat format, s32 channels, s32 sampleRate, u32 announced, u32 delivered)
        : m_samples(byteRamp(delivered * qe::getBytesPerSample(format) * static_cast<u32>(channels)))
    {
        m_format = format;
        m_channels = channels;
        m_sampleRate = sampleRate;
        m_frames = announced;
    }

    u32 read(void* buffer, u32 frames) override
    {
        // Clamped to the bytes left, so read returns 0 once the ramp is spent. With 40 Stereo16
        // frames, read(64) gives 40 and the next call gives 0.
        const u32 bytes = std::min<u32>(frames * getBytesPerFrame(), static_cast<u32>(m_samples.size() - m_position));
        std::memcpy(buffer, m_samples.data() + m_position, bytes);
        m_position += bytes;
        return bytes / getBytesPerFrame();
    }

private:
    std::string m_samples;
    size_t m_position = 0;
};

// Writing moves the position, so this rewinds before reading back everything.
std::string written(MemoryFile* file)
{
    file->seek(0);
    return test::readAll(file);
}

TEST(WavWriter, WritesTheHeaderAndEverySample)
{
    struct Case
    {
        SampleFormat format;
        s32 channels;
        u32 bits;
        s32 sampleRate;
        u32 frames;
    };
    // Samples are copied in 4096-byte blocks; every case but the first takes more than one.
    const Case cases[] = {
        {SampleFormat::Mono16, 1, 16, 22050, 1000},
        {SampleFormat::Stereo8, 2, 8, 8000, 3000},
        {SampleFormat::Stereo16, 2, 16, 44100, 2500},
        {SampleFormat::Mono8, 1, 8, 11025, 5000},
    };
    WavWriter writer;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<s32>(c.format));
        RampDecoder decoder(c.format, c.channels, c.sampleRate, c.frames, c.frames);
        MemoryFile* file = new MemoryFile(u"out.wav", 1024);
        EXPECT_TRUE(writer.write(file, &decoder));
        // For example, Stereo8 with 3000 frames gives 3000 * 2 * 8 / 8 = 6000 bytes.
        const u32 dataBytes = c.frames * static_cast<u32>(c.channels) * c.bits / 8;
        EXPECT_EQ(written(file), pcmWavFile(static_cast<u32>(c.channels), static_cast<u32>(c.sampleRate), c.bits,
                                            byteRamp(dataBytes)));
        file->release();
    }
}

TEST(WavWriter, MonoThousandFramesMakeA2044ByteFile)
{
    RampDecoder decoder(SampleFormat::Mono16, 1, 22050, 1000, 1000);
    MemoryFile* file = new MemoryFile(u"out.wav", 4096);
    ASSERT_TRUE(WavWriter().write(file, &decoder));
    const std::string bytes = written(file);
    // 2044 bytes are 2000 sample bytes plus a 44-byte header. The RIFF size at offset 4 counts all
    // but the first 8 bytes, which gives 2036.
    ASSERT_EQ(bytes.size(), 2044u);
    EXPECT_EQ(readU32Le(reinterpret_cast<const u8*>(bytes.data()) + 4), 2036u);
    file->release();
}

TEST(WavWriter, SizesFollowTheSamplesActuallyDelivered)
{
    struct Case
    {
        u32 announced;
        u32 delivered;
    };
    // Fewer frames delivered than announced, more delivered than announced, and none at all, which
    // leaves just the header.
    const Case cases[] = {{100, 40}, {10, 40}, {50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.announced << " announced, " << c.delivered << " delivered");
        RampDecoder decoder(SampleFormat::Stereo16, 2, 22050, c.announced, c.delivered);
        MemoryFile* file = new MemoryFile(u"out.wav", 64);
        EXPECT_TRUE(WavWriter().write(file, &decoder));
        EXPECT_EQ(written(file), pcmWavFile(2, 22050, 16, byteRamp(c.delivered * 4)));
        file->release();
    }
}

TEST(WavWriter, ReWritesADecodedFileWithoutItsOtherChunks)
{
    const std::string samples = byteRamp(600);
    const std::string source =
        test::wavFile(test::riffChunk("LIST", "info") + test::riffChunk("fmt ", test::pcmFormat(2, 44100, 16)) +
                      test::riffChunk("data", samples) + test::riffChunk("junk", "tail"));
    IInputFile* input = test::memoryFile(source, u"in.wav");
    WavDecoder* decoder = new WavDecoder(input);
    // The decoder keeps its own reference, so the input may be released now.
    input->release();
    MemoryFile* output = new MemoryFile(u"out.wav", 256);
    EXPECT_TRUE(WavWriter().write(output, decoder));
    EXPECT_EQ(written(output), pcmWavFile(2, 44100, 16, samples));
    output->release();
    decoder->release();
}

TEST(WavWriter, FailsWhenTheFileOrTheDecoderCannotTakePart)
{
    struct Case
    {
        const char* name;
        s32 room;
        SampleFormat format;
    };
    // 10 bytes cannot take the header, and 100 take the header but not 2000 sample bytes. A format
    // of None fails even with 4096.
    const Case cases[] = {
        {"header does not fit", 10, SampleFormat::Mono16},
        {"samples do not fit", 100, SampleFormat::Mono16},
        {"decoder without a sample format", 4096, SampleFormat::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RampDecoder decoder(c.format, 1, 22050, 1000, 1000);
        u8* block = new u8[static_cast<size_t>(c.room)];
        BufferReadFile* file = new BufferReadFile(block, c.room, stringw(u"small.wav"), true);
        EXPECT_FALSE(WavWriter().write(file, &decoder));
        file->release();
    }
    // With neither a file nor a decoder the write fails.
    EXPECT_FALSE(WavWriter().write(nullptr, nullptr));
}

TEST(WavWriter, TakesNamesContainingDotWav)
{
    struct Case
    {
        const char16_t* name;
        bool taken;
    };
    // The name must contain ".wav" in lower case: "take.wav.bak" passes, while "loud.WAV" and a
    // bare "wav" do not.
    const Case cases[] = {
        {u"out.wav", true}, {u"dir/take.wav.bak", true}, {u"loud.WAV", false},
        {u"wav", false},    {u"sound.ogg", false},       {u"", false},
    };
    WavWriter writer;
    for (const Case& c : cases) {
        SCOPED_TRACE(string(stringw(c.name)).c_str());
        EXPECT_EQ(writer.supportsExtension(stringw(c.name)), c.taken);
    }
}

} // namespace
} // namespace qe
