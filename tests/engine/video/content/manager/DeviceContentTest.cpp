// The device's part: it owns the processors manager, delivers driver events
// to it before the content managers, and makes content managers over it.

#include "engine/core/device/HeadlessDevice.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/driver/VideoDriver.h"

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

} // namespace
} // namespace qe
