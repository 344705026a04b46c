#pragma once

// Tests of the OpenAL driver and its sounds: OpenAL's silent output, a
// driver over the engine's decoders, and WAV sounds made in memory.

#include "engine/audio/decoders/SoundDecoderRegistry.h"
#include "engine/audio/driver/ISound.h"
#include "engine/audio/openal/OpenALAudioDriver.h"
#include "engine/core/io/FileSystem.h"
#include "tests/support/OpenALOutput.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace qe::test {

class OpenALDriverFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { useOpenALOutput("null"); }

    // A started driver, or null.
    RefPtr<OpenALAudioDriver> makeDriver(bool updateThread)
    {
        AudioCreationParameters parameters;
        parameters.driverType = 1;
        parameters.updateThread = updateThread;
        RefPtr<OpenALAudioDriver> driver = makeRef<OpenALAudioDriver>(parameters, fileSystem.get(), decoders.get());
        if (!driver->init())
            return nullptr;
        return driver;
    }

    // A mono 16-bit tone of frames at rate as a WAV file in memory.
    static std::string toneFile(u32 frames, u32 rate, u32 channels = 1, u32 bits = 16)
    {
        return pcmWavFile(channels, rate, bits, toneSamples(frames, rate, channels, bits));
    }

    // The driver's sound for a WAV file in memory (one reference), or null.
    static ISound* makeSound(OpenALAudioDriver* driver, const std::string& wav, const ContentKey& key = ContentKey())
    {
        IInputFile* file = memoryFile(wav, u"tone.wav");
        ISound* sound = driver->createSound(file, key);
        file->release();
        return sound;
    }

    // Polls until done answers true, up to timeout; whether it did.
    static bool waitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    RefPtr<FileSystem> fileSystem = makeRef<FileSystem>(nullptr);
    RefPtr<SoundDecoderRegistry> decoders = makeRef<SoundDecoderRegistry>();
};

} // namespace qe::test
