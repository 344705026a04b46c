/*
 * Checks the silent driver. It keeps references to the file system and decoder registry it is
 * given until it is released. It reports fixed identity values, makes no sounds, will not become
 * active and does not handle update events. The second test uses a fake driver to show that a
 * missing file yields no sound and an existing one yields one.
 */
#include "engine/audio/driver/NullAudioDriver.h"

#include "engine/audio/decoders/SoundDecoderRegistry.h"

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/io/FileSystem.h"
#include "tests/support/FakeSound.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

TEST(NullAudioDriver, NameCategoriesAndNoSounds)
{
    FileSystem* fileSystem = new FileSystem(nullptr);
    SoundDecoderRegistry* decoders = new SoundDecoderRegistry;
    AudioCreationParameters parameters;
    parameters.updateThread = true;
    NullAudioDriver* driver = new NullAudioDriver(parameters, fileSystem, decoders);
    // Two each: the test's reference and the driver's.
    EXPECT_EQ(fileSystem->getReferenceCount(), 2);
    EXPECT_EQ(decoders->getReferenceCount(), 2);
    EXPECT_EQ(driver->getFileSystem(), fileSystem);
    EXPECT_EQ(driver->getDecoderRegistry(), decoders);

    EXPECT_EQ(driver->getName(), stringw("Null audio device"));
    EXPECT_EQ(driver->getDriverType(), 0u);
    EXPECT_TRUE(driver->getParameters().updateThread);
    EXPECT_EQ(driver->getCategoryMask(), EventCategory::Driver | EventCategory::System);
    EXPECT_EQ(driver->createSound(nullptr, ContentKey()), nullptr);
    EXPECT_EQ(driver->getStreamingThreshold(), 262144u);
    // setActive(true) is accepted but leaves the driver inactive.
    driver->setActive(true);
    EXPECT_FALSE(driver->isActive());

    // The update event reaches the driver but is never handled by it.
    UpdateEvent* update = new UpdateEvent(16);
    EXPECT_FALSE(driver->onEvent(update));
    update->release();

    driver->release();
    EXPECT_EQ(fileSystem->getReferenceCount(), 1);
    EXPECT_EQ(decoders->getReferenceCount(), 1);
    fileSystem->release();
    decoders->release();
}

TEST(AudioDriver, SoundsFromFilesOpenThroughTheFileSystem)
{
    test::ScratchFolder folder;
    // The bytes need not form a sound; the fake driver is expected to make one from any file that
    // opens.
    test::writeDiskFile(folder.path() / "a.wav", "any bytes");
    RefPtr<FileSystem> fileSystem = makeRef<FileSystem>(nullptr);
    RefPtr<test::FakeAudioDriver> driver = makeRef<test::FakeAudioDriver>(fileSystem.get());

    EXPECT_EQ(driver->createSoundFromFile(folder.file(u"missing.wav"), ContentKey()), nullptr);
    EXPECT_EQ(driver->made, 0u) << "nothing to make a sound from";

    // adopt takes over the reference that createSoundFromFile returned.
    RefPtr<ISound> sound = RefPtr<ISound>::adopt(driver->createSoundFromFile(folder.file(u"a.wav"), ContentKey()));
    EXPECT_NE(sound, nullptr);
    EXPECT_EQ(driver->made, 1u);
}

} // namespace
} // namespace qe
