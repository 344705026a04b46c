/*
 * Tests DeviceBase and HeadlessDevice: construction defaults, the identity settings, event
 * receivers kept in priority order and how events are delivered to them, the order in which
 * installed services are released, the global device and timer pointers, audio and video driver
 * replacement, resizes, sleeping and the sound manager. TestDevice makes the protected setters and
 * driver factories public. ManualClock gives each device a time the test sets. NamedReceiver
 * appends its name to a shared log when it receives an event, then runs its optional action. It
 * can also report the event as handled.
 */
#include "engine/core/device/DeviceBase.h"

#include "engine/audio/driver/AudioDriver.h"
#include "engine/audio/driver/ISoundPack.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/device/DisplayModeList.h"
#include "engine/core/device/HeadlessDevice.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/profiles/ProfileManager.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Timer.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/properties/Parameters.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/VideoDriver.h"
#include "tests/support/FakeSound.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/OpenALOutput.h"
#include "tests/support/RecordingReceivers.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::LogCapture;
using test::ManualClock;
using test::NamedReceiver;

// A device that opens the protected service slots to the tests.
class TestDevice : public DeviceBase
{
public:
    // The clock is handed to the base, so the device's time comes from the test.
    explicit TestDevice(ManualClock* clock, const DeviceCreationParameters& parameters = DeviceCreationParameters())
        : DeviceBase(parameters, clock)
    {
    }

    using DeviceBase::applyAudioSettings;
    using DeviceBase::applyVideoSettings;
    using DeviceBase::createVideoDriver;
    using DeviceBase::createAudioDriver;
    using DeviceBase::createSharedServices;
    using DeviceBase::installAudioDriver;
    using DeviceBase::setDisplayModes;
    using DeviceBase::setFileSystem;
    using DeviceBase::setSettings;
    using DeviceBase::setTimer;
};

// Releases the device at the end of a test.
struct DeviceDeleter
{
    // The unique_ptr calls release() rather than delete, so the device's reference count decides
    // when it ends.
    void operator()(DeviceBase* device) const { device->release(); }
};
using DeviceHolder = std::unique_ptr<TestDevice, DeviceDeleter>;

class DeviceBaseTest : public testing::Test
{
protected:
    ManualClock clock;
    // Declared after clock, so the device is released before the clock it points at is destroyed.
    DeviceHolder device{new TestDevice(&clock)};
    std::vector<std::string> log;

    // Each entry is followed by a space, so {"a","b"} gives "a b " and an empty log gives "".
    std::string joinedLog() const
    {
        std::string joined;
        for (const std::string& entry : log)
            joined += entry + ' ';
        return joined;
    }
};

TEST(DeviceCreationParameters, DefaultsAndVideoPartCopy)
{
    const DeviceCreationParameters defaults;
    EXPECT_EQ(defaults.driverType, 0u);
    EXPECT_EQ(defaults.width, 800);
    EXPECT_EQ(defaults.height, 600);
    EXPECT_EQ(defaults.colorBits, 16u);
    EXPECT_EQ(defaults.depthBits, 16);
    EXPECT_FALSE(defaults.fullscreen);
    EXPECT_FALSE(defaults.resizable);
    EXPECT_FALSE(defaults.stencilBuffer);
    EXPECT_FALSE(defaults.verticalSync);
    EXPECT_EQ(defaults.antiAliasing, 0);
    EXPECT_FALSE(defaults.desktopResolution);
    // Only the second reserved flag defaults to 1.
    const u8 flags[6] = {0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(defaults.reservedDriverFlags[i], flags[i]) << i;
    EXPECT_EQ(defaults.window, nullptr);
    EXPECT_EQ(defaults.audioDriverType, 0u);
    EXPECT_FALSE(defaults.audioUpdateThread);
    EXPECT_STREQ(defaults.getEngineVersion(), "0.9.5");

    DeviceCreationParameters target;
    target.audioDriverType = 1;
    target.audioUpdateThread = true;
    DeviceCreationParameters source;
    source.driverType = 3;
    source.width = 1024;
    source.fullscreen = true;
    source.audioDriverType = 0;
    source.audioUpdateThread = false;
    // copyVideoPart takes the video fields from the source and leaves the target's audio fields
    // (type 1, thread on) as they were.
    target.copyVideoPart(source);
    EXPECT_EQ(target.driverType, 3u);
    EXPECT_EQ(target.width, 1024);
    EXPECT_TRUE(target.fullscreen);
    EXPECT_EQ(target.audioDriverType, 1u);
    EXPECT_TRUE(target.audioUpdateThread);
}

TEST(DisplayModeList, ModesStayAscendingWithoutDuplicates)
{
    DisplayModeList* modes = new DisplayModeList;
    // The repeats {800,600,16} and {1024,768,32} are refused. The list sorts by width, then
    // height, then bits, so {1024,600,32} precedes {1024,768,16}, which precedes {1024,768,32}.
    const DisplayMode added[] = {{1024, 768, 32}, {800, 600, 16}, {1024, 768, 16}, {800, 600, 16},
                                 {1024, 600, 32}, {640, 480, 32}, {1024, 768, 32}, {1280, 720, 32}};
    const bool fresh[] = {true, true, true, false, true, true, false, true};
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(modes->addMode(added[i]), fresh[i]) << i;
    const DisplayMode expected[] = {{640, 480, 32}, {800, 600, 16}, {1024, 600, 32}, {1024, 768, 16},
                                    {1024, 768, 32}, {1280, 720, 32}};
    ASSERT_EQ(modes->getModes().size(), 6u);
    for (u32 i = 0; i < 6; ++i)
        EXPECT_TRUE(modes->getModes()[i] == expected[i]) << i;
    // The list is reference counted and is released rather than deleted.
    modes->release();
}

TEST_F(DeviceBaseTest, ConstructionDefaults)
{
    // An all-ones mask means the device accepts every event category.
    EXPECT_EQ(device->getCategoryMask(), 0xFFFFFFFFu);
    EXPECT_EQ(device->getMinUpdateInterval(), 5u);
    EXPECT_EQ(device->getMaxUpdateStep(), 15u);
    EXPECT_EQ(device->getLastUpdateTime(), 0u);
    EXPECT_EQ(device->getUpdateMultiplier(), 1u);
    EXPECT_FALSE(device->isExternalWindow());
    EXPECT_FALSE(device->getRunInBackground());
    EXPECT_TRUE(device->getEventReceivers().empty());
    EXPECT_TRUE(device->getEventReceivers().isSorted());

    ASSERT_NE(device->getTimer(), nullptr);
    EXPECT_FALSE(device->getTimer()->isStopped());
    ASSERT_NE(device->getDisplayModes(), nullptr);
    EXPECT_TRUE(device->getDisplayModes()->getModes().empty());
    ASSERT_NE(device->getSettings(), nullptr);

    EXPECT_EQ(device->getFileSystem(), nullptr);
    EXPECT_EQ(device->getCursorControl(), nullptr);
    EXPECT_EQ(device->getSystemInfo(), nullptr);
    EXPECT_EQ(device->getContentProcessorsManager(), nullptr);
    EXPECT_EQ(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getSoundManager(), nullptr);
    EXPECT_EQ(device->getAudioDriver(), nullptr);
    EXPECT_EQ(device->getProfileManager(), nullptr);
}

TEST_F(DeviceBaseTest, SettingsHoldTheIdentityDefaults)
{
    Properties* settings = device->getSettings();
    // The device starts with exactly these three identity settings.
    EXPECT_EQ(settings->getCount(), 3u);
    const char* names[] = {"PublisherName", "TitleName", "TitleCaption"};
    const char16_t* values[] = {u"VQM", u"VQM Title", u"VQM Title"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(settings->get(string(names[i]))) << names[i];
        // The "absent" fallback makes a missing setting show up as a mismatch.
        EXPECT_EQ(settings->getStringW(string(names[i]), stringw("absent")), stringw(values[i])) << names[i];
    }
}

TEST_F(DeviceBaseTest, BaseOperationsDoNothing)
{
    // The base class has no window or platform, so each of these reports false.
    EXPECT_FALSE(device->run());
    EXPECT_FALSE(device->setVideoSettings(DeviceCreationParameters()));
    EXPECT_FALSE(device->setAudioSettings(0, false));
    EXPECT_FALSE(device->isWindowActive());
    EXPECT_FALSE(device->isWindowMinimized());
    EXPECT_FALSE(device->isFullscreen());
    EXPECT_FALSE(device->openURL(stringw("http://example.invalid/")));
    EXPECT_FALSE(device->setGammaRamp(1.0f, 1.0f, 1.0f, 0.0f, 0.0f));
    f32 red = 5.0f, green = 5.0f, blue = 5.0f, brightness = 5.0f, contrast = 5.0f;
    EXPECT_FALSE(device->getGammaRamp(red, green, blue, brightness, contrast));
    vector2di cursor(3, 4);
    EXPECT_FALSE(device->getCursorPosition(cursor));

    ManualClock otherClock;
    DeviceCreationParameters fullscreen;
    fullscreen.fullscreen = true;
    DeviceHolder other(new TestDevice(&otherClock, fullscreen));
    // isFullscreen comes from the creation parameters even in the base class.
    EXPECT_TRUE(other->isFullscreen());
}

TEST_F(DeviceBaseTest, CreateSchedulerGivesAnUnregisteredSchedulerWithOneReference)
{
    // Each call makes a new scheduler. The caller holds its one reference and must release it, and
    // the scheduler is not registered as a receiver.
    Scheduler* first = device->createScheduler();
    Scheduler* second = device->createScheduler();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_FALSE(device->isEventReceiver(first));
    first->release();
    second->release();
}

// The device's scene manager runs each scene on a scheduler that the
// device's update events drive after every other receiver.
TEST_F(DeviceBaseTest, SceneManagersRegisterTheirScenesSchedulersLast)
{
    SceneManager* manager = device->createSceneManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getReferenceCount(), 1);
    EXPECT_EQ(manager->getParent(), nullptr);
    // The manager takes events from the device without being a registered receiver.
    EXPECT_EQ(manager->getEventSource(), device.get());
    EXPECT_FALSE(device->isEventReceiver(manager));

    NamedReceiver game("game", &log, EventCategory::System);
    device->addEventReceiver(&game, 0);
    auto* scene = new SceneNode(ContentKey(), nullptr, nullptr);
    // Switching in a scene registers the scene's scheduler with the device at
    // kSceneSchedulerPriority, which places it after game, at index 1.
    ASSERT_TRUE(manager->switchScene(scene));
    Scheduler* scheduler = scene->getOwnSceneScheduler();
    ASSERT_NE(scheduler, nullptr);
    ASSERT_EQ(device->getEventReceivers().size(), 2u);
    EXPECT_EQ(device->getEventReceivers()[1].listener, scheduler);
    EXPECT_EQ(device->getEventReceivers()[1].priority, SceneManager::kSceneSchedulerPriority);

    const auto update = makeRef<UpdateEvent>(25);
    device->postEvent(update.get());
    // Only game writes to the log, but the scheduler got the same update too: its clock advanced
    // by 25.
    EXPECT_EQ(joinedLog(), "game ");
    EXPECT_EQ(scheduler->getClock(), 25.0f);

    // Once the scene has left, the device no longer knows its scheduler.
    ASSERT_TRUE(manager->switchScene(nullptr));
    // The check comes after a run of the manager, so it sees the state once the switch to no scene
    // has been processed.
    manager->run(0);
    EXPECT_FALSE(device->isEventReceiver(scheduler));
    scene->release();
    manager->release();
    // game lives on the stack and the fixture's device outlives it, so it is removed to leave no
    // dangling receiver.
    device->removeEventReceiver(&game);
}

TEST(DeviceBaseLog, ConstructionLogsTheEngineVersion)
{
    LogCapture capture;
    ManualClock clock;
    DeviceHolder device(new TestDevice(&clock));
    // Lines are captured with their "INF: " prefix and a "\r\n" ending.
    EXPECT_EQ(capture.text(), "INF: VQM Game Engine version 0.9.5\r\n");

    capture.clear();
    device->closeDevice();
    EXPECT_EQ(capture.text(), "INF: closeDevice() was called\r\n");
}

TEST_F(DeviceBaseTest, ZeroIntervalAndStepAreStoredAsOne)
{
    struct Case
    {
        u32 given;
        u32 stored;
    };
    // Only zero is changed, to 1. Every other value is stored as given, including the largest u32.
    const Case cases[] = {{0, 1}, {1, 1}, {10, 10}, {200, 200}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        device->setMinUpdateInterval(c.given);
        device->setMaxUpdateStep(c.given);
        EXPECT_EQ(device->getMinUpdateInterval(), c.stored) << c.given;
        EXPECT_EQ(device->getMaxUpdateStep(), c.stored) << c.given;
    }
}

// Priorities in the order of addition, and the names in the order of delivery
// that the 1-based heap sort leaves (receivers are named A, B, C ... in the
// order of addition). Equal priorities are not kept in addition order.
TEST_F(DeviceBaseTest, ReceiversAreDeliveredInHeapSortedPriorityOrder)
{
    struct Case
    {
        std::vector<s32> priorities;
        const char* delivered;
    };
    const Case cases[] = {
        {{2, -1, 0, 1}, "B C D A "},
        {{5}, "A "},
        {{5, 5}, "B A "},
        {{0, 0, 0}, "A C B "},
        {{0, 0, 0, 0}, "C B D A "},
        {{0, 0, 0, 0, 0}, "B D A E C "},
        {{1, 0, 1, 0, 1}, "B D A E C "},
        {{1000, 2, 2, 1, 0, -1, 2}, "F E D G B C A "},
    };
    for (const Case& c : cases) {
        ManualClock otherClock;
        DeviceHolder fresh(new TestDevice(&otherClock));
        log.clear();
        std::vector<std::unique_ptr<NamedReceiver>> receivers;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            receivers.push_back(std::make_unique<NamedReceiver>(std::string(1, static_cast<char>('A' + i)), &log));
            EXPECT_TRUE(fresh->addEventReceiver(receivers.back().get(), c.priorities[i]));
        }
        EXPECT_EQ(fresh->getEventReceivers().size(), c.priorities.size());
        // Only checked once there are two or more receivers.
        if (c.priorities.size() >= 2) {
            EXPECT_TRUE(fresh->getEventReceivers().isSorted());
        }
        // adopt takes over the reference that new gives, so the event is freed when the RefPtr
        // goes.
        RefPtr<RenderEvent> event = RefPtr<RenderEvent>::adopt(new RenderEvent);
        // No NamedReceiver here handles the event, so postEvent reports false.
        EXPECT_FALSE(fresh->postEvent(event.get()));
        EXPECT_EQ(joinedLog(), c.delivered);
        // The stored array is non-decreasing in priority, and lower priorities are delivered
        // first.
        for (u32 i = 1; i < fresh->getEventReceivers().size(); ++i)
            EXPECT_LE(fresh->getEventReceivers()[i - 1].priority, fresh->getEventReceivers()[i].priority);
    }
}

TEST_F(DeviceBaseTest, OnlyReceiversSharingACategoryBitGetTheEvent)
{
    NamedReceiver system("system", &log, EventCategory::System);
    NamedReceiver input("input", &log, EventCategory::Mouse | EventCategory::Keyboard);
    // With an empty mask this receiver never gets any event.
    NamedReceiver none("none", &log, 0);
    device->addEventReceiver(&system, 0);
    device->addEventReceiver(&input, 1);
    device->addEventReceiver(&none, 2);

    struct Case
    {
        RefPtr<Event> event;
        const char* delivered;
    };
    const Case cases[] = {
        {RefPtr<Event>(makeRef<UpdateEvent>(10)), "system "},
        {RefPtr<Event>::adopt(new RenderEvent), "system "},
        {RefPtr<Event>(makeRef<MouseMoveEvent>(1, 2)), "input "},
        {RefPtr<Event>(makeRef<MouseLeftDownEvent>(1, 2)), "input "},
        {RefPtr<Event>(makeRef<KeyDownEvent>(u'a', 65)), "input "},
        {RefPtr<Event>::adopt(new VideoDriverRemovedEvent), ""},
    };
    for (const Case& c : cases) {
        log.clear();
        device->postEvent(c.event.get());
        EXPECT_EQ(joinedLog(), c.delivered) << c.event->getTypeId();
    }
}

TEST_F(DeviceBaseTest, DeliveryStopsAtTheFirstReceiverThatHandlesTheEvent)
{
    NamedReceiver first("first", &log);
    NamedReceiver handler("handler", &log);
    NamedReceiver late("late", &log);
    handler.handled = true;
    // Added in reverse order, but delivery goes by ascending priority: first (1), handler (2),
    // then late (3), which is never reached.
    device->addEventReceiver(&late, 3);
    device->addEventReceiver(&handler, 2);
    device->addEventReceiver(&first, 1);

    RefPtr<RenderEvent> event = RefPtr<RenderEvent>::adopt(new RenderEvent);
    EXPECT_TRUE(device->postEvent(event.get()));
    EXPECT_EQ(joinedLog(), "first handler ");
    // The same through the listener interface.
    log.clear();
    // Broadcast goes through the same receiver walk as postEvent, so it stops at handler in the
    // same way.
    EXPECT_TRUE(device->dispatch(EventRoute::Broadcast, event.get()));
    EXPECT_EQ(joinedLog(), "first handler ");
    // Direct reaches only the device's own onEvent, which handles nothing.
    log.clear();
    EXPECT_FALSE(device->dispatch(EventRoute::Direct, event.get()));
    EXPECT_EQ(joinedLog(), "");
}

TEST_F(DeviceBaseTest, ReceiversChangedDuringADelivery)
{
    NamedReceiver changer("changer", &log);
    NamedReceiver removed("removed", &log);
    NamedReceiver readded("readded", &log);
    NamedReceiver added("added", &log);
    NamedReceiver last("last", &log);
    device->addEventReceiver(&changer, 0);
    device->addEventReceiver(&removed, 1);
    device->addEventReceiver(&readded, 2);
    device->addEventReceiver(&last, 3);

    // The action runs only on the first delivery, so the second post shows the settled order.
    bool once = true;
    changer.action = [&](Event*) {
        if (!once)
            return;
        once = false;
        device->removeEventReceiver(&removed);
        device->removeEventReceiver(&readded);
        EXPECT_TRUE(device->addEventReceiver(&readded, 5));
        EXPECT_TRUE(device->addEventReceiver(&added, -10));
    };

    RefPtr<RenderEvent> event = RefPtr<RenderEvent>::adopt(new RenderEvent);
    device->postEvent(event.get());
    // The walk keeps the order it started with: readded at its old place.
    EXPECT_EQ(joinedLog(), "changer readded last ");

    log.clear();
    device->postEvent(event.get());
    // The second walk follows the new priorities: added (-10), changer (0), last (3), readded (5).
    EXPECT_EQ(joinedLog(), "added changer last readded ");
}

TEST_F(DeviceBaseTest, AReceiverThatRemovesItselfIsNotCalledAgain)
{
    NamedReceiver self("self", &log);
    NamedReceiver other("other", &log);
    self.action = [&](Event*) { device->removeEventReceiver(&self); };
    device->addEventReceiver(&self, 0);
    device->addEventReceiver(&other, 1);
    RefPtr<RenderEvent> event = RefPtr<RenderEvent>::adopt(new RenderEvent);
    device->postEvent(event.get());
    device->postEvent(event.get());
    // The first post reaches self, which removes itself, and then other. The second post reaches
    // only other.
    EXPECT_EQ(joinedLog(), "self other other ");
}

TEST_F(DeviceBaseTest, AReceiverMayPostAnotherEventDuringADelivery)
{
    NamedReceiver poster("poster", &log);
    NamedReceiver listener("listener", &log);
    RefPtr<UpdateEvent> inner = makeRef<UpdateEvent>(1);
    poster.action = [&](Event* event) {
        if (event->getTypeId() == RenderEvent::kTypeId) {
            log.push_back("(");
            device->postEvent(inner.get());
            log.push_back(")");
        }
    };
    device->addEventReceiver(&poster, 0);
    device->addEventReceiver(&listener, 1);
    RefPtr<RenderEvent> outer = RefPtr<RenderEvent>::adopt(new RenderEvent);
    device->postEvent(outer.get());
    // The inner post runs a full delivery to both receivers inside poster's callback before the
    // outer one goes on to listener. poster reacts only to RenderEvent, so the inner UpdateEvent
    // does not post again.
    EXPECT_EQ(joinedLog(), "poster ( poster listener ) listener ");
}

// More receivers than fit in the delivery's stack copy.
TEST_F(DeviceBaseTest, ManyReceiversAreDeliveredInOrderToo)
{
    constexpr int kCount = 70;
    std::vector<std::unique_ptr<NamedReceiver>> receivers;
    for (int i = 0; i < kCount; ++i)
        receivers.push_back(std::make_unique<NamedReceiver>(std::to_string(i), &log));
    // Added in a scrambled order with distinct priorities equal to the names.
    for (int i = 0; i < kCount; ++i) {
        // 37 and 70 share no factor, so (i * 37) % 70 visits each index exactly once, in a
        // scrambled order.
        const int index = (i * 37) % kCount;
        ASSERT_TRUE(device->addEventReceiver(receivers[index].get(), index));
    }
    // Removing 50 while 10 is delivered must keep 50 out of the rest of this walk.
    receivers[10]->action = [&](Event*) { device->removeEventReceiver(receivers[50].get()); };

    RefPtr<RenderEvent> event = RefPtr<RenderEvent>::adopt(new RenderEvent);
    device->postEvent(event.get());
    std::string expected;
    for (int i = 0; i < kCount; ++i)
        if (i != 50)
            expected += std::to_string(i) + ' ';
    EXPECT_EQ(joinedLog(), expected);
}

TEST_F(DeviceBaseTest, NullAndDuplicateReceiversAreRefused)
{
    NamedReceiver receiver("receiver", &log);
    // A null receiver is refused and nothing is stored.
    EXPECT_FALSE(device->addEventReceiver(nullptr, 0));
    EXPECT_TRUE(device->getEventReceivers().empty());
    EXPECT_TRUE(device->addEventReceiver(&receiver, 3));
    EXPECT_FALSE(device->addEventReceiver(&receiver, 3));
    // A second add of the same receiver is refused whatever its priority, and the first priority
    // stays.
    EXPECT_FALSE(device->addEventReceiver(&receiver, -7));
    ASSERT_EQ(device->getEventReceivers().size(), 1u);
    EXPECT_EQ(device->getEventReceivers()[0].priority, 3);

    RefPtr<RenderEvent> event = RefPtr<RenderEvent>::adopt(new RenderEvent);
    device->postEvent(event.get());
    EXPECT_EQ(joinedLog(), "receiver ");
}

TEST_F(DeviceBaseTest, RemovingKeepsTheOrderOfTheOthers)
{
    NamedReceiver a("a", &log), b("b", &log), c("c", &log), d("d", &log), stranger("stranger", &log);
    device->addEventReceiver(&a, 0);
    device->addEventReceiver(&b, 1);
    device->addEventReceiver(&c, 2);
    device->addEventReceiver(&d, 3);
    // The copy lets the next check prove that the two removals below changed nothing.
    const array<EventReceiver> before = device->getEventReceivers();

    device->removeEventReceiver(&stranger);
    device->removeEventReceiver(nullptr);
    EXPECT_TRUE(device->getEventReceivers() == before);

    device->removeEventReceiver(&b);
    ASSERT_EQ(device->getEventReceivers().size(), 3u);
    EXPECT_EQ(device->getEventReceivers()[0].listener, &a);
    EXPECT_EQ(device->getEventReceivers()[1].listener, &c);
    EXPECT_EQ(device->getEventReceivers()[2].listener, &d);
    EXPECT_FALSE(device->isEventReceiver(&b));

    // Removed receivers can come back.
    EXPECT_TRUE(device->addEventReceiver(&b, 1));
    EXPECT_EQ(device->getEventReceivers().size(), 4u);
}

// Objects that note their destruction in a shared list.
std::vector<std::string>* g_destructions = nullptr;

void noteDestruction(const char* name)
{
    if (g_destructions)
        g_destructions->push_back(name);
}

// Each spy records its name when its destructor runs, so the test can read back the release order.
class SpyAudioDriver : public AudioDriver
{
public:
    SpyAudioDriver() : AudioDriver(AudioCreationParameters(), nullptr, nullptr) {}
    ~SpyAudioDriver() override { noteDestruction("audio driver"); }
    stringw getName() const override { return stringw("Spy audio"); }
};

class SpyFileSystem : public FileSystem
{
public:
    SpyFileSystem() : FileSystem(nullptr) {}
    ~SpyFileSystem() override { noteDestruction("file system"); }
};

class SpyDisplayModes : public DisplayModeList
{
public:
    ~SpyDisplayModes() override { noteDestruction("display modes"); }
};

class SpyTimer : public Timer
{
public:
    explicit SpyTimer(IWallClock* clock) : Timer(clock) {}
    ~SpyTimer() override { noteDestruction("timer"); }
};

class SpySettings : public Properties
{
public:
    SpySettings() : Properties(nullptr) {}
    ~SpySettings() override { noteDestruction("settings"); }
};

// The test expects nothing destroyed until the device goes, so the setter keeps its own reference.
// Releasing the caller's leaves the device as the only owner.
template <typename T>
void install(T* object, void (TestDevice::*setter)(T*), TestDevice& device)
{
    (device.*setter)(object);
    object->release();
}

TEST(DeviceBaseDestruction, ServicesAreReleasedInOrderAndTheGlobalDeviceIsCleared)
{
    std::vector<std::string> destructions;
    g_destructions = &destructions;
    ManualClock clock;
    TestDevice* device = new TestDevice(&clock);
    // Installed in an order different from the release order.
    install<DisplayModeList>(new SpyDisplayModes, &TestDevice::setDisplayModes, *device);
    install<Properties>(new SpySettings, &TestDevice::setSettings, *device);
    install<Timer>(new SpyTimer(&clock), &TestDevice::setTimer, *device);
    install<FileSystem>(new SpyFileSystem, &TestDevice::setFileSystem, *device);
    // The profile manager holds the file system and lets it go first.
    device->createSharedServices();
    ASSERT_NE(device->getProfileManager(), nullptr);
    SpyAudioDriver* audio = new SpyAudioDriver;
    // Installing the audio driver also registers it as an event receiver, as checked below.
    device->installAudioDriver(audio);
    audio->release();
    EXPECT_TRUE(device->isEventReceiver(audio));
    EXPECT_TRUE(destructions.empty());

    // Saved so the global device can be put back for other tests.
    DeviceBase* previous = getExistingDevice();
    setDevice(device);
    EXPECT_EQ(getExistingDevice(), device);
    // Releasing the device destroys the services in the order below and clears the global pointer,
    // because the global is this device.
    device->release();
    g_destructions = nullptr;

    // Audio first, then the file system (the profile manager lets it go), then the display modes,
    // the timer and the settings, whatever order they were installed in.
    const std::vector<std::string> expected = {"audio driver", "file system", "display modes", "timer", "settings"};
    EXPECT_EQ(destructions, expected);
    EXPECT_EQ(getExistingDevice(), nullptr);
    setDevice(previous);
}

TEST(DeviceBaseDestruction, AnotherDeviceLeavesTheGlobalDeviceAlone)
{
    ManualClock clock;
    DeviceBase* previous = getExistingDevice();
    DeviceHolder global(new TestDevice(&clock));
    setDevice(global.get());
    {
        DeviceHolder other(new TestDevice(&clock));
    }
    EXPECT_EQ(getExistingDevice(), global.get());
    setDevice(previous);
}

TEST(DeviceBaseDestruction, TheDevicesTimerIsReachableFromBelowWhileItLives)
{
    ManualClock clock;
    TestDevice* device = new TestDevice(&clock);
    device->createSharedServices();
    EXPECT_EQ(getDeviceTimer(), device->getTimer());
    const auto replacement = makeRef<Timer>(&clock);
    // getDeviceTimer follows the timer that is currently installed, and reports null once the
    // device is released.
    device->setTimer(replacement.get());
    EXPECT_EQ(getDeviceTimer(), replacement.get());
    device->release();
    EXPECT_EQ(getDeviceTimer(), nullptr);
}

TEST(DeviceSingleton, TheDeviceRegistersTheStandardNodes)
{
    ManualClock clock;
    // Constructing a HeadlessDevice is enough to register the standard node classes in the shared
    // node factory.
    std::unique_ptr<HeadlessDevice, DeviceDeleter> device(new HeadlessDevice(DeviceCreationParameters(), &clock));
    const NodeFactory& factory = *EngineServices::instance()->getNodeFactory();
    for (const char* name : {"SpriteNode", "TextNode", "NineGridSpriteNode", "PolygonNode"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(factory.isClassRegistered(stringw(name)));
    }
}

TEST(DeviceSingleton, GetDeviceMakesAHeadlessDeviceOnce)
{
    DeviceBase* previous = getExistingDevice();
    // With no global device, getDevice has to make one.
    setDevice(nullptr);
    DeviceBase* device = getDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(getExistingDevice(), device);
    EXPECT_EQ(getDevice(), device);
    // Default parameters: the null audio and video drivers.
    EXPECT_EQ(device->getCreationParameters().driverType, 0u);
    // The default headless device comes with an audio driver, the Null video driver and a file
    // system.
    EXPECT_NE(device->getAudioDriver(), nullptr);
    ASSERT_NE(device->getVideoDriver(), nullptr);
    EXPECT_EQ(device->getVideoDriver()->getDriverType(), DriverType::Null);
    EXPECT_NE(device->getFileSystem(), nullptr);
    device->release();
    EXPECT_EQ(getExistingDevice(), nullptr);

    DeviceCreationParameters parameters;
    parameters.width = 320;
    // makeDevice makes a device from the given parameters and sets it as the global device, as the
    // width of 320 shows.
    DeviceBase* made = makeDevice(parameters);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(getExistingDevice(), made);
    EXPECT_EQ(getDevice()->getCreationParameters().width, 320);
    made->release();
    EXPECT_EQ(getExistingDevice(), nullptr);
    setDevice(previous);
}

TEST(DeviceProfiles, TheProfileManagerKeepsParametersInTheDevicesDataFolders)
{
    test::ScratchFolder folder;
    ManualClock clock;
    std::unique_ptr<HeadlessDevice, DeviceDeleter> device(new HeadlessDevice(DeviceCreationParameters(), &clock));
    ProfileManager* profiles = device->getProfileManager();
    ASSERT_NE(profiles, nullptr);
    EXPECT_TRUE(profiles->getKey().empty());
    Parameters* common = Parameters::of(profiles->getCommonProfile());
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->getOwner(), profiles);

    // Pointing the user data folder at the scratch folder makes save() write profile.dat there.
    device->getFileSystem()->setUserDataFolder(test::toStringw(folder.path()));
    common->setInt(string("VideoDriver"), 2);
    EXPECT_TRUE(common->save());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "profile.dat"));
}

TEST(DeviceAudio, TheNullDriverIsMadeForTypeZeroAndRegisteredAtPriorityOne)
{
    LogCapture capture;
    ManualClock clock;
    DeviceHolder device(new TestDevice(&clock));
    std::vector<std::string> log;
    NamedReceiver watcher("watcher", &log, EventCategory::Driver);
    AudioDriver* announced = nullptr;
    watcher.action = [&](Event* event) {
        if (AudioDriverCreatedEvent* created = eventCast<AudioDriverCreatedEvent>(event))
            announced = created->driver;
    };
    // Registered before the driver at a lower priority, so it sits at index 0 and sees the
    // creation event.
    device->addEventReceiver(&watcher, -5);
    // Drops the version line that construction logged, so only the driver's line remains.
    capture.clear();

    ASSERT_TRUE(device->createAudioDriver());
    AudioDriver* driver = device->getAudioDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getName(), stringw("Null audio device"));
    EXPECT_EQ(driver->getDriverType(), 0u);
    EXPECT_EQ(driver->getCategoryMask(), EventCategory::Driver | EventCategory::System);
    EXPECT_EQ(driver->getDecoderRegistry(), EngineServices::instance()->getSoundDecoderRegistry());
    EXPECT_EQ(announced, driver);
    EXPECT_EQ(capture.text(), "INF: Using audio: Null audio device\r\n");
    ASSERT_EQ(device->getEventReceivers().size(), 2u);
    EXPECT_EQ(device->getEventReceivers()[1].listener, driver);
    // The new driver is registered as a receiver at priority 1, after the watcher.
    EXPECT_EQ(device->getEventReceivers()[1].priority, 1);
}

TEST(DeviceAudio, ChangingTheAudioSettingsReplacesTheDriver)
{
    struct Case
    {
        u32 type;
        bool created;
        const char* logged;
    };
    // OpenAL's silent output has no "Generic Software" device: the default one opens.
    test::useOpenALOutput("null");
    // The cases run in order on one device, and a failed case leaves no driver. Case 1 replaces
    // the first driver (removed, then created). Case 2 removes it and makes none. Cases 3 and 77
    // have nothing to remove. Case 0 only creates.
    const Case cases[] = {
        {1, true,
         "ERR: Failed to open the OpenAL \"Generic Software\" audio device\r\n"
         "INF: Using audio: OpenAL\r Device: "},
        {2, false, "ERR: Unable to create audio driver of unknown type.\r\n"},
        {3, false, "ERR: Qt Audio Driver was not compiled into this dll. Try another one.\r\n"},
        {77, false, "ERR: Unable to create audio driver of unknown type.\r\n"},
        {0, true, "INF: Using audio: Null audio device\r\n"},
    };
    ManualClock clock;
    DeviceHolder device(new TestDevice(&clock));
    ASSERT_TRUE(device->createAudioDriver());
    std::vector<std::string> log;
    NamedReceiver watcher("watcher", &log, EventCategory::Driver);
    // Overwrites the name the receiver just logged with the event's type id, so the log holds type
    // ids.
    watcher.action = [&](Event* event) { log.back() = std::to_string(event->getTypeId()); };
    device->addEventReceiver(&watcher, 0);

    for (const Case& c : cases) {
        LogCapture capture;
        const bool hadDriver = device->getAudioDriver() != nullptr;
        log.clear();
        EXPECT_EQ(device->applyAudioSettings(c.type, true), c.created) << c.type;
        // OpenAL's name goes on with the names of its devices.
        if (c.type == 1) {
            // rfind(prefix, 0) == 0 checks only that the text starts with the prefix.
            EXPECT_EQ(capture.text().rfind(c.logged, 0), 0u) << capture.text();
        } else {
            EXPECT_EQ(capture.text(), c.logged) << c.type;
        }
        EXPECT_EQ(device->getCreationParameters().audioDriverType, c.type);
        // The update-thread flag given to applyAudioSettings is stored even when the driver fails.
        EXPECT_TRUE(device->getCreationParameters().audioUpdateThread);
        EXPECT_EQ(device->getAudioDriver() != nullptr, c.created);
        // The old driver's removal is posted before it goes, then the new one's creation.
        std::vector<std::string> expected;
        if (hadDriver)
            expected.push_back(std::to_string(AudioDriverRemovedEvent::kTypeId));
        if (c.created)
            expected.push_back(std::to_string(AudioDriverCreatedEvent::kTypeId));
        EXPECT_EQ(log, expected) << c.type;
        EXPECT_EQ(device->getEventReceivers().size(), c.created ? 2u : 1u) << c.type;
    }
}

TEST(DeviceVideo, ChangingTheVideoSettingsReplacesTheDriver)
{
    struct Case
    {
        u32 type;
        bool created;
        const char* logged;
    };
    // In this test only type 0 makes a driver. The two final cases first create a driver on a
    // device that has none, then replace it (removed, then created).
    const Case cases[] = {
        {1, false, "ERR: Could not create DIRECT3D8 Driver.\r\n"},
        {2, false, "ERR: Could not create DIRECT3D9 Driver.\r\n"},
        {3, false, "ERR: Could not create OpenGL driver.\r\n"},
        {4, false, "ERR: OpenGLES1 driver was not compiled in.\r\n"},
        {5, false, "ERR: OpenGLES2 driver was not compiled in.\r\n"},
        {9, false, "ERR: Unable to create video driver of unknown type.\r\n"},
        {0, true, "INF: Using renderer: Null Device\r\n"},
        {0, true, "INF: Using renderer: Null Device\r\n"},
    };
    ManualClock clock;
    DeviceHolder device(new TestDevice(&clock));
    std::vector<std::string> log;
    VideoDriver* announced = nullptr;
    NamedReceiver watcher("watcher", &log, EventCategory::Driver);
    watcher.action = [&](Event* event) {
        log.back() = std::to_string(event->getTypeId());
        if (VideoDriverCreatedEvent* created = eventCast<VideoDriverCreatedEvent>(event))
            announced = created->driver;
    };
    device->addEventReceiver(&watcher, 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LogCapture capture;
        const bool hadDriver = device->getVideoDriver() != nullptr;
        log.clear();
        announced = nullptr;
        DeviceCreationParameters parameters;
        parameters.driverType = c.type;
        parameters.width = 640;
        parameters.height = 480;
        // Set on purpose: the expectation below shows that applyVideoSettings does not change the
        // stored audio type, which stays 0.
        parameters.audioDriverType = 5;
        EXPECT_EQ(device->applyVideoSettings(parameters), c.created);
        // The last line: on Windows the Direct3D 9 driver logs its start
        // before it finds that there is no window to draw into.
        ASSERT_FALSE(capture.lines().empty());
        EXPECT_EQ(capture.lines().back(), c.logged);
        EXPECT_EQ(device->getCreationParameters().driverType, c.type);
        EXPECT_EQ(device->getCreationParameters().audioDriverType, 0u);
        EXPECT_EQ(device->getVideoDriver() != nullptr, c.created);
        // The old driver's removal is posted before it goes, then the new one's creation.
        std::vector<std::string> expected;
        if (hadDriver)
            expected.push_back(std::to_string(VideoDriverRemovedEvent::kTypeId));
        if (c.created)
            expected.push_back(std::to_string(VideoDriverCreatedEvent::kTypeId));
        EXPECT_EQ(log, expected);
        // After a failure, announced is still null and so is the device's driver, so the two match
        // in every case.
        EXPECT_EQ(announced, device->getVideoDriver());
        if (c.created) {
            EXPECT_EQ(device->getVideoDriver()->getScreenSize(), size2du(640, 480));
        }
    }
}

TEST(DeviceVideo, TheDriverCountsFramesOnTheDevicesClock)
{
    ManualClock clock(0);
    DeviceHolder device(new TestDevice(&clock));
    ASSERT_TRUE(device->createVideoDriver());
    VideoDriver* driver = device->getVideoDriver();
    for (u32 frame = 0; frame <= 6; ++frame) {
        // Frames at 0, 250, ..., 1500 ms of the device's clock.
        clock.now = frame * 250;
        driver->beginFrame(true, true, color(0u), nullptr, nullptr);
        driver->endFrame();
    }
    EXPECT_EQ(driver->getFPS(), 5); // 7 frames over 1.5 s of the device's clock
}

TEST(DeviceVideo, AResizeReachesTheDriverAndTheReceivers)
{
    struct Case
    {
        const char* name;
        bool fullscreen;
        s32 width;
        s32 height;
        const char* logged;
        size2du screen;    // the driver's screen size afterwards
        std::string event; // the WindowResizedEvent posted, if any
    };
    // Sizes of 1 in either dimension are ignored and leave the default 800x600. Fullscreen ignores
    // the asked size but still posts a resize at its current mode.
    const Case cases[] = {
        {"windowed", false, 1024, 768, "INF: Resizing window (1024 768)\r\n", size2du(1024, 768), "1024x768"},
        {"too small", false, 1, 1, "INF: Ignoring resize operation to (1 1)\r\n", size2du(800, 600), ""},
        {"too narrow", false, 1, 300, "INF: Ignoring resize operation to (1 300)\r\n", size2du(800, 600), ""},
        {"fullscreen keeps its mode", true, 640, 480, "INF: Resizing window (800 600)\r\n", size2du(800, 600),
         "800x600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        DeviceCreationParameters parameters;
        parameters.fullscreen = c.fullscreen;
        std::unique_ptr<HeadlessDevice, DeviceDeleter> device(new HeadlessDevice(parameters, &clock));
        VideoDriver* driver = device->getVideoDriver();
        ASSERT_NE(driver, nullptr);
        std::vector<std::string> log;
        NamedReceiver watcher("watcher", &log, EventCategory::Driver);
        watcher.action = [&](Event* event) {
            if (WindowResizedEvent* resized = eventCast<WindowResizedEvent>(event))
                log.back() = std::to_string(resized->width) + "x" + std::to_string(resized->height);
        };
        device->addEventReceiver(&watcher, 0);

        LogCapture capture;
        device->resizeWindow(c.width, c.height);
        // The resize asked for above is carried out by run(), after which resizePending is
        // cleared.
        EXPECT_TRUE(device->run());
        EXPECT_EQ(capture.text(), c.logged);
        EXPECT_EQ(driver->getScreenSize(), c.screen);
        EXPECT_EQ(driver->getViewport(), rectInt(0, 0, static_cast<s32>(c.screen.width),
                                                 static_cast<s32>(c.screen.height)));
        EXPECT_EQ(log, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        EXPECT_FALSE(device->getWindowFlags().resizePending);
    }
}

TEST(DeviceVideo, AResizeWaitsForADriver)
{
    ManualClock clock;
    DeviceCreationParameters parameters;
    // Type 3 gives no driver in this test, so the device starts without one.
    parameters.driverType = 3;
    LogCapture capture;
    std::unique_ptr<HeadlessDevice, DeviceDeleter> device(new HeadlessDevice(parameters, &clock));
    EXPECT_EQ(device->getVideoDriver(), nullptr);
    capture.clear();
    device->resizeWindow(1024, 768);
    EXPECT_TRUE(device->run());
    EXPECT_EQ(capture.lineCount(), 0u);
    // With no driver the resize is neither applied nor logged, and stays pending.
    EXPECT_TRUE(device->getWindowFlags().resizePending);
}

TEST(DeviceSleep, PausingKeepsTheClocksStateAcrossTheSleep)
{
    ManualClock clock;
    DeviceHolder device(new TestDevice(&clock));
    Timer* timer = device->getTimer();
    // Sleeping with pausing on leaves the timer as it found it: running stays running and stopped
    // stays stopped.
    device->sleep(0, true);
    EXPECT_FALSE(timer->isStopped());
    timer->stop();
    device->sleep(0, true);
    EXPECT_TRUE(timer->isStopped());
    timer->start();
    EXPECT_FALSE(timer->isStopped());
    device->sleep(1, false);
    EXPECT_FALSE(timer->isStopped());
}

TEST(DeviceSound, TheSoundManagerListensAtPriorityOneAndReportsToTheReceivers)
{
    ManualClock clock;
    DeviceHolder device(new TestDevice(&clock));
    ASSERT_TRUE(device->createAudioDriver());
    device->createSharedServices();
    SoundManager* manager = device->getSoundManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getAudioDriver(), device->getAudioDriver());
    // The current driver and sound manager are reachable without a device pointer.
    EXPECT_EQ(getCurrentAudioDriver(), device->getAudioDriver());
    EXPECT_EQ(getCurrentSoundManager(), manager) << "nodes find the manager";
    EXPECT_TRUE(getNodeFactory().isClassRegistered(stringw("SoundNode"))) << "the standard nodes are registered";
    bool listed = false;
    for (const EventReceiver& receiver : device->getEventReceivers())
        if (receiver.listener == manager)
            listed = receiver.priority == 1;
    EXPECT_TRUE(listed);
    RefPtr<ISoundPack> pack = RefPtr<ISoundPack>::adopt(makeSoundPack(ContentKey()));
    EXPECT_NE(pack, nullptr) << "the content layer can make sound packs";

    // A cue that tracks its play states reports its end to the device's receivers.
    std::vector<std::string> log;
    NamedReceiver game("game", &log, EventCategory::Sound);
    device->addEventReceiver(&game, 0);
    RefPtr<SoundCue> cue = makeRef<SoundCue>(NameId("Voice"));
    cue->setTrackPlayStates(true);
    cue->addTrack(RefPtr<test::FakeSound>::adopt(new test::FakeSound).get());
    ASSERT_TRUE(manager->registerCue(cue.get()));
    SoundCue* instance = manager->playCue(NameId("Voice"), false, 0);
    ASSERT_NE(instance, nullptr);
    // Setting the fake track to Stopped stands for the sound ending, which the next update reports
    // to the Sound receivers.
    static_cast<test::FakeSound*>(instance->getTracks()[0])->state = SoundState::Stopped;
    RefPtr<UpdateEvent> update = makeRef<UpdateEvent>(16);
    device->postEvent(update.get());
    EXPECT_EQ(log, std::vector<std::string>{"game"});
    EXPECT_FALSE(manager->isCuePlaying(NameId("Voice")));

    // A new driver reaches the manager; the device's end lets go of both.
    ASSERT_TRUE(device->applyAudioSettings(0, false));
    EXPECT_EQ(manager->getAudioDriver(), device->getAudioDriver());
    device->removeEventReceiver(&game);
    // Releasing the device clears the current driver and manager and detaches the cue from its
    // owner.
    device.reset();
    EXPECT_EQ(getCurrentAudioDriver(), nullptr);
    EXPECT_EQ(getCurrentSoundManager(), nullptr);
    EXPECT_EQ(cue->getOwner(), nullptr);
}

} // namespace
} // namespace qe
