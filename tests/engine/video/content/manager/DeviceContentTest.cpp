// The device's part: it owns the processors manager, delivers driver events
// to it before the content managers, and makes content managers over it.
// The standard nodes add their processors and classes when it starts.

#include "engine/audio/driver/AudioDriver.h"
#include "engine/audio/driver/ISound.h"
#include "engine/audio/driver/ISoundPack.h"
#include "engine/core/device/HeadlessDevice.h"
#include "engine/core/system/EngineServices.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/content/sounds/SoundProcessor.h"
#include "engine/video/driver/VideoDriver.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

TEST(DeviceContent, TheDeviceMakesContentManagersOverItsProcessors)
{
    HeadlessDevice device{DeviceCreationParameters()};
    CContentProcessorsManager* processors = device.getContentProcessorsManager();
    ASSERT_TRUE(processors);
    ASSERT_FALSE(device.getEventReceivers().empty());
    EXPECT_EQ(device.getEventReceivers()[0].listener, processors);
    EXPECT_EQ(device.getEventReceivers()[0].priority, -1);
    EXPECT_EQ(processors->getVideoDriver(), device.getVideoDriver());
    EXPECT_EQ(processors->getFileSystem(), device.getFileSystem());
    // The standard nodes' processors and classes come from the layer above.
    EXPECT_TRUE(processors->getProcessor(makeContentType('p', 'e', 'm', 't')));
    EXPECT_TRUE(processors->getProcessor(makeContentType('p', 'r', 't', 'c')));
    NodeFactory* factory = EngineServices::instance()->getNodeFactory();
    EXPECT_TRUE(factory->isClassRegistered(stringw(u"ParticleSystemNode")));
    EXPECT_TRUE(factory->isClassRegistered(stringw(u"SpawnerNode")));

    const RefPtr<CContentManager> manager = RefPtr<CContentManager>::adopt(device.createContentManager());
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->getProcessors(), processors);
    EXPECT_EQ(manager->getFileSystem(), device.getFileSystem());
    ASSERT_TRUE(device.addEventReceiver(manager.get(), 1));

    // A new driver reaches the processors and the manager.
    ASSERT_TRUE(device.setVideoSettings(DeviceCreationParameters()));
    EXPECT_EQ(processors->getVideoDriver(), device.getVideoDriver());
    EXPECT_EQ(manager->getVideoDriver(), device.getVideoDriver());
    device.removeEventReceiver(manager.get());
}

TEST(DeviceContent, SoundsAndPacksLoadThroughTheDevicesAudioDriverAndPackMaker)
{
    HeadlessDevice device{DeviceCreationParameters()};
    CContentProcessorsManager* processors = device.getContentProcessorsManager();
    const auto* sounds = dynamic_cast<SoundProcessor*>(processors->getProcessor(ISound::kContentType));
    ASSERT_TRUE(sounds);
    ASSERT_TRUE(processors->getProcessor(ISoundPack::kContentType));
    ASSERT_TRUE(device.getAudioDriver());
    EXPECT_EQ(sounds->getAudioDriver(), device.getAudioDriver());

    // The pack maker comes from the device: a pack file loads as a pack.
    const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(test::memoryFile("<SoundPack></SoundPack>", u"Pack.xml"));
    const RefPtr<CContentManager> manager = RefPtr<CContentManager>::adopt(device.createContentManager());
    const RefPtr<ISoundPack> pack = manager->loadAs<ISoundPack>(ISoundPack::kContentType, file.get());
    EXPECT_TRUE(pack);

    // A new driver reaches the sound processor (the old one is kept alive so
    // that the new one cannot take its address).
    const RefPtr<AudioDriver> old(device.getAudioDriver());
    ASSERT_TRUE(device.setAudioSettings(0, false));
    EXPECT_NE(device.getAudioDriver(), old.get());
    EXPECT_EQ(sounds->getAudioDriver(), device.getAudioDriver());
}

} // namespace
} // namespace qe
