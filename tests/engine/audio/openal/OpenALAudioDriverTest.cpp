/*
 * Checks the OpenAL driver through a fixture that makes drivers with or without an update thread,
 * tone WAV files and sounds. The tests cover the device fallback and the driver's name, and the
 * pools of sources and buffers. They also cover the threshold that picks streamed or fully decoded
 * sounds, and what playing does when a pool is empty. The last test checks whether the thread or
 * update events feed streams. Tests that take buffers hand them back before they end.
 */
#include "engine/audio/openal/OpenALAudioDriver.h"

#include "engine/audio/openal/OpenALStaticSound.h"
#include "engine/audio/openal/OpenALStreamedSound.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenALDriverFixture.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace qe {
namespace {

using test::LogCapture;

class OpenALAudioDriverTest : public test::OpenALDriverFixture
{
};

TEST_F(OpenALAudioDriverTest, StartsOnTheDefaultDeviceWhenGenericSoftwareIsMissing)
{
    LogCapture capture;
    // false asks for a driver without the update thread.
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    // OpenAL's silent output has one device and no "Generic Software".
    EXPECT_EQ(capture.text(), "ERR: Failed to open the OpenAL \"Generic Software\" audio device\r\n");
    EXPECT_TRUE(driver->isRunning());
    EXPECT_TRUE(driver->isActive());
    // "OpenAL", the device, and the list of devices, which holds the device.
    const std::string name = test::narrowUtf8(driver->getName());
    // With a null device this query returns the device list, and building a std::string keeps only
    // its first entry.
    const std::string device = driver->al().alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    ASSERT_FALSE(device.empty());
    // The name begins "OpenAL\r Device: " and carries the list after "\r Available devices: " with
    // a space after each device. It ends with " \r".
    EXPECT_EQ(name.rfind("OpenAL\r Device: ", 0), 0u) << name;
    const size_t list = name.find("\r Available devices: ");
    ASSERT_NE(list, std::string::npos) << name;
    EXPECT_NE(name.find(device + " ", list), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 2), " \r");

    driver->setActive(false);
    EXPECT_FALSE(driver->isActive());
    driver->setActive(true);
    EXPECT_TRUE(driver->isActive());
}

TEST_F(OpenALAudioDriverTest, PoolsLendEveryNameOnceAndTakeBuffersAllOrNone)
{
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->getSourceCount(), OpenALAudioDriver::kMaxSources);
    ASSERT_EQ(driver->getBufferCount(), OpenALAudioDriver::kMaxBuffers);

    std::vector<ALuint> sources;
    // takeSource returns 0 once the pool is empty, which ends the loop.
    while (ALuint source = driver->takeSource())
        sources.push_back(source);
    EXPECT_EQ(sources.size(), OpenALAudioDriver::kMaxSources);
    // 0 is no source name, so returning it changes nothing.
    driver->returnSource(0);
    EXPECT_EQ(driver->getFreeSourceCount(), 0u);
    for (ALuint source : sources)
        driver->returnSource(source);
    EXPECT_EQ(driver->getFreeSourceCount(), OpenALAudioDriver::kMaxSources);

    // Leaves exactly 3 buffers free.
    std::vector<ALuint> buffers(OpenALAudioDriver::kMaxBuffers - 3);
    ASSERT_TRUE(driver->takeBuffers(static_cast<u32>(buffers.size()), buffers.data()));
    ALuint four[4] = {};
    EXPECT_FALSE(driver->takeBuffers(4, four));
    EXPECT_EQ(driver->getFreeBufferCount(), 3u) << "a refused request takes none";
    EXPECT_TRUE(driver->takeBuffers(3, four));
    EXPECT_EQ(driver->getFreeBufferCount(), 0u);
    // Of these four only three are names, so three go back.
    four[3] = 0;
    driver->returnBuffers(4, four);
    EXPECT_EQ(driver->getFreeBufferCount(), 3u) << "zeros are not names";
    driver->returnBuffers(static_cast<u32>(buffers.size()), buffers.data());
}

TEST_F(OpenALAudioDriverTest, TheThresholdDecidesBetweenStreamedAndDecodedSounds)
{
    // 1000 mono 16-bit frames decode to 2000 bytes.
    const std::string wav = toneFile(1000, 22050);
    struct Case
    {
        u32 threshold;
        bool streamed;
    };
    // The tone decodes to 2000 bytes, so a threshold of 2000 keeps it decoded and 1999 streams it.
    // Sounds larger than the threshold stream, so 0 streams everything and the largest u32 streams
    // nothing.
    const Case cases[] = {{2000, false}, {1999, true}, {0, true}, {0xFFFFFFFFu, false}, {262144, false}};
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getStreamingThreshold(), AudioDriver::kDefaultStreamingThreshold);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        driver->setStreamingThreshold(c.threshold);
        RefPtr<ISound> sound = RefPtr<ISound>::adopt(makeSound(driver.get(), wav));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(dynamic_cast<OpenALStreamedSound*>(sound.get()) != nullptr, c.streamed);
        EXPECT_EQ(dynamic_cast<OpenALStaticSound*>(sound.get()) != nullptr, !c.streamed);
        EXPECT_EQ(sound->getContentType(), makeContentType('i', 's', 'n', 'd'));
        EXPECT_EQ(sound->getShareMode(), ContentShareMode::Clone);
    }
    EXPECT_EQ(makeSound(driver.get(), "not a sound file"), nullptr);
}

TEST_F(OpenALAudioDriverTest, ASoundWithoutAFreeSourceDoesNotPlay)
{
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    // 4410 frames at 44100 Hz make a tenth of a second.
    RefPtr<ISound> first = RefPtr<ISound>::adopt(makeSound(driver.get(), toneFile(4410, 44100)));
    ASSERT_NE(first, nullptr);
    std::vector<RefPtr<ISound>> sounds;
    // Each playing clone holds one source, so these use up the pool.
    for (u32 i = 0; i < OpenALAudioDriver::kMaxSources; ++i) {
        sounds.push_back(RefPtr<ISound>::adopt(first->cloneSound()));
        ASSERT_TRUE(sounds.back()->play()) << i;
    }
    // The original finds no free source, fails and stays stopped.
    EXPECT_FALSE(first->play());
    EXPECT_EQ(first->getState(), SoundState::Stopped);
    // Stopping one clone frees a source for the original.
    sounds.back()->stop();
    EXPECT_TRUE(first->play());
}

TEST_F(OpenALAudioDriverTest, WithoutFreeBuffersStreamsRefuseToPlayAndDecodedSoundsAreSilent)
{
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    std::vector<ALuint> buffers(OpenALAudioDriver::kMaxBuffers - 3);
    ASSERT_TRUE(driver->takeBuffers(static_cast<u32>(buffers.size()), buffers.data()));

    // A threshold of 0 makes every sound streamed.
    driver->setStreamingThreshold(0);
    RefPtr<ISound> stream = RefPtr<ISound>::adopt(makeSound(driver.get(), toneFile(1000, 22050)));
    ASSERT_NE(stream, nullptr);
    // With only 3 buffers free the stream takes none, and the count stays at 3.
    EXPECT_FALSE(static_cast<OpenALStreamedSound*>(stream.get())->hasBuffers());
    EXPECT_EQ(driver->getFreeBufferCount(), 3u);
    {
        LogCapture capture;
        EXPECT_FALSE(stream->play());
        EXPECT_EQ(capture.text(), "ERR: Failed to play streamed sound: no free OpenAL buffers\r\n");
    }
    EXPECT_EQ(stream->getState(), SoundState::Stopped);

    ALuint rest[3];
    // The last 3 buffers go too, yet a decoded sound still plays.
    ASSERT_TRUE(driver->takeBuffers(3, rest));
    driver->setStreamingThreshold(AudioDriver::kDefaultStreamingThreshold);
    RefPtr<ISound> decoded = RefPtr<ISound>::adopt(makeSound(driver.get(), toneFile(1000, 22050)));
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->play()) << "plays silence";
    driver->returnBuffers(3, rest);
    driver->returnBuffers(static_cast<u32>(buffers.size()), buffers.data());
}

TEST_F(OpenALAudioDriverTest, UpdateEventsFeedTheStreamsOnlyWithoutTheThread)
{
    // Runs both with and without the update thread; the driver is expected to be started only with
    // it.
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread);
        RefPtr<OpenALAudioDriver> driver = makeDriver(thread);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->usesUpdateThread(), thread);
        EXPECT_EQ(driver->isStarted(), thread);
        driver->setStreamingThreshold(0);
        // 44100 frames at 44100 Hz make one second of sound.
        RefPtr<ISound> stream = RefPtr<ISound>::adopt(makeSound(driver.get(), toneFile(44100, 44100)));
        ASSERT_TRUE(stream->play());
        const ALuint source = static_cast<OpenALStreamedSound*>(stream.get())->getSource();
        auto queued = [&] {
            ALint count = 0;
            driver->al().alGetSourcei(source, AL_BUFFERS_QUEUED, &count);
            return count;
        };
        if (thread) {
            // Fed within a few periods, without any update event.
            EXPECT_TRUE(waitFor([&] { return queued() > 0; }));
        } else {
            // Without the thread nothing is queued until an update event arrives.
            EXPECT_EQ(queued(), 0);
            UpdateEvent update(16);
            EXPECT_FALSE(driver->onEvent(&update));
            EXPECT_EQ(queued(), 2) << "a second of sound fills two buffers";
        }
    }
}

} // namespace
} // namespace qe
