// OpenAL Soft's "wave" output writes what the driver plays into a file. It
// reads its settings once per process, so this test has a program of its own.

#include "engine/audio/decoders/SoundDecoderRegistry.h"
#include "engine/audio/driver/ISound.h"
#include "engine/audio/openal/OpenALAudioDriver.h"
#include "engine/core/io/FileSystem.h"
#include "tests/support/OpenALOutput.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace qe {
namespace {

// Reads the whole file into a string; a file that cannot be opened yields an empty string, which
// the size check then rejects.
std::string readDiskFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Builds a little-endian u32 from four bytes at an offset the caller keeps within the string; each
// char is cast to u8 first so a high byte does not sign-extend.
u32 littleEndianAt(const std::string& bytes, size_t at)
{
    return static_cast<u32>(static_cast<u8>(bytes[at])) | (static_cast<u32>(static_cast<u8>(bytes[at + 1])) << 8) |
           (static_cast<u32>(static_cast<u8>(bytes[at + 2])) << 16) |
           (static_cast<u32>(static_cast<u8>(bytes[at + 3])) << 24);
}

TEST(OpenALWaveOutput, TheFileHoldsWhatPlayed)
{
    test::ScratchFolder folder;
    const std::filesystem::path output = folder.path() / "output.wav";
    const std::filesystem::path settings = folder.path() / "alsoft.conf";
    // Fixing the output at 44100 Hz stereo int16 makes each written frame 4 bytes, which the size
    // check below relies on.
    test::writeDiskFile(settings, "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                                  "[wave]\nfile = " +
                                      output.string() + "\n");
    // Both settings must be in place before the driver opens the device.
    test::useOpenALConfigFile(settings);
    test::useOpenALOutput("wave");

    // A third of a second of tone.
    constexpr u32 kRate = 44100;
    // 44100 / 3 is 14700 frames.
    constexpr u32 kFrames = kRate / 3;
    {
        RefPtr<FileSystem> fileSystem = makeRef<FileSystem>(nullptr);
        RefPtr<SoundDecoderRegistry> decoders = makeRef<SoundDecoderRegistry>();
        AudioCreationParameters parameters;
        parameters.driverType = 1;
        RefPtr<AudioDriver> driver =
            RefPtr<AudioDriver>::adopt(createOpenALAudioDriver(parameters, fileSystem.get(), decoders.get()));
        ASSERT_NE(driver, nullptr);
        IInputFile* tone = test::memoryFile(test::pcmWavFile(1, kRate, 16, test::toneSamples(kFrames, kRate, 1, 16)));
        RefPtr<ISound> sound = RefPtr<ISound>::adopt(driver->createSound(tone, ContentKey()));
        tone->release();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->play());
        // Waits at most five seconds for the tone to end, polling every 10 ms.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sound->getState() != SoundState::Stopped && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A short pause after the stop lets the played samples reach the output before the device
        // closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // Closing the device completes the file's header.
    const std::string bytes = readDiskFile(output);
    // 44 bytes is the size of a plain WAV header, so anything more holds data.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size field counts every byte after its own first eight.
    EXPECT_EQ(littleEndianAt(bytes, 4), bytes.size() - 8);

    RefPtr<SoundDecoderRegistry> decoders = makeRef<SoundDecoderRegistry>();
    IInputFile* file = test::memoryFile(bytes, u"output.wav");
    RefPtr<CAudioDecoder> decoder = RefPtr<CAudioDecoder>::adopt(decoders->decode(file, ContentKey()));
    file->release();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->getSampleFormat(), SampleFormat::Stereo16);
    EXPECT_EQ(decoder->getSampleRate(), static_cast<s32>(kRate));
    // The data runs to the end of the file and lasts at least the tone.
    const u32 frames = decoder->getFrameCount();
    EXPECT_GE(frames, kFrames);
    // frames × 4 bytes is the stereo 16-bit data; if less than 128 bytes remain, the rest is only
    // header and the data runs to the end.
    EXPECT_LT(bytes.size() - frames * 4u, 128u);

    // Two interleaved samples per stereo frame.
    std::vector<s16> samples(static_cast<size_t>(frames) * 2);
    ASSERT_TRUE(decoder->rewind());
    ASSERT_EQ(decoder->read(samples.data(), frames), frames);
    s32 loudest = 0;
    for (s16 sample : samples)
        loudest = std::max(loudest, std::abs(static_cast<s32>(sample)));
    EXPECT_GT(loudest, 1000) << "the tone was heard";
}

} // namespace
} // namespace qe
