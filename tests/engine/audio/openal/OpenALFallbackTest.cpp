// Without a working OpenAL the device reports the failure and the game's
// second request, for the silent driver, succeeds. On Windows this program
// runs where no OpenAL32.dll lies; natively OpenAL is given no output.

#include "engine/audio/sound/SoundManager.h"
#include "engine/core/device/HeadlessDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenALOutput.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

TEST(OpenALFallback, TheSilentDriverTakesOverWhenOpenALCannotStart)
{
#ifndef _WIN32
    test::useOpenALOutput("no-such-output");
#endif
    test::LogCapture capture;
    DeviceCreationParameters parameters;
    parameters.audioDriverType = 1;
    parameters.audioUpdateThread = true;
    RefPtr<HeadlessDevice> device = RefPtr<HeadlessDevice>::adopt(new HeadlessDevice(parameters));
    EXPECT_EQ(device->getAudioDriver(), nullptr);
#ifdef _WIN32
    EXPECT_TRUE(capture.contains("ERR: Failed to load OpenAL32.dll\r\n")) << capture.text();
#else
    EXPECT_TRUE(capture.contains("ERR: Failed to open the OpenAL best audio device\r\n")) << capture.text();
#endif
    EXPECT_TRUE(capture.contains("ERR: Could not create OpenAL Audio Driver.\r\n")) << capture.text();
    ASSERT_NE(device->getSoundManager(), nullptr);
    EXPECT_EQ(device->getSoundManager()->getAudioDriver()->getName(), stringw("Null audio device"));

    EXPECT_TRUE(device->setAudioSettings(0, false));
    ASSERT_NE(device->getAudioDriver(), nullptr);
    EXPECT_EQ(device->getAudioDriver()->getName(), stringw("Null audio device"));
    EXPECT_EQ(device->getSoundManager()->getAudioDriver(), device->getAudioDriver());
}

} // namespace
} // namespace qe
