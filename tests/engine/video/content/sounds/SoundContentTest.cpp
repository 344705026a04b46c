// Sounds and sound packs through the real content manager: sounds come from
// whichever audio driver the processors hold and are handed out as clones;
// packs are shared and read their sound files relative to their own folder.

#include "engine/audio/sound/SoundPack.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/video/content/manager/CContentManager.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/FakeSound.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::ContentWorld;
using test::FakeAudioDriver;
using test::FakeSound;

class SoundContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousMaker = setSoundPackMaker(&SoundPack::create);
        previousDriver = getCurrentAudioDriver();
        world.writeText("sounds/click.wav", "click");
        world.writeText("sounds/far/horn.wav", "horn");
    }

    void TearDown() override
    {
        setCurrentAudioDriver(previousDriver);
        setSoundPackMaker(previousMaker);
    }

    // The device's order: the driver is current before its event goes out.
    void installDriver(AudioDriver* driver)
    {
        setCurrentAudioDriver(driver);
        AudioDriverCreatedEvent created(driver);
        world.post(&created);
    }

    void removeDriver()
    {
        AudioDriverRemovedEvent removed;
        world.post(&removed);
        setCurrentAudioDriver(nullptr);
    }

    RefPtr<IContent> load(u32 type, const char* path)
    {
        return RefPtr<IContent>::adopt(world.manager->load(type, stringw(path), true));
    }

    u32 cachedSounds() const
    {
        const ContentCacheMap* cache = world.manager->getCache(ISound::kContentType);
        return cache ? cache->size() : 0;
    }

    ContentWorld world;
    SoundPackMaker previousMaker = nullptr;
    AudioDriver* previousDriver = nullptr;
};

TEST_F(SoundContentTest, SoundsAreClonesOfOnePrototypeFromTheCurrentDriver)
{
    // No driver yet: nothing loads and nothing is cached.
    EXPECT_FALSE(load(ISound::kContentType, "sounds/click.wav"));
    EXPECT_EQ(cachedSounds(), 0u);

    const RefPtr<FakeAudioDriver> first = makeRef<FakeAudioDriver>();
    installDriver(first.get());
    const RefPtr<IContent> a = load(ISound::kContentType, "sounds/click.wav");
    const RefPtr<IContent> b = load(ISound::kContentType, "sounds/click.wav");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    const IContent* prototype =
        world.manager->findCached(ISound::kContentType, ContentKey(world.manager.get(), stringw("sounds/click.wav")));
    ASSERT_TRUE(prototype);
    EXPECT_EQ(static_cast<FakeSound*>(a.get())->origin, prototype);
    EXPECT_EQ(static_cast<FakeSound*>(b.get())->origin, prototype);
    EXPECT_EQ(first->made, 1u);

    // The driver goes: so do the cached sounds, and loads give null until
    // the next driver makes fresh ones. Sounds handed out stay their
    // holders'.
    removeDriver();
    EXPECT_EQ(cachedSounds(), 0u);
    EXPECT_FALSE(load(ISound::kContentType, "sounds/click.wav"));
    EXPECT_EQ(a->getReferenceCount(), 1);

    const RefPtr<FakeAudioDriver> second = makeRef<FakeAudioDriver>();
    installDriver(second.get());
    const RefPtr<IContent> c = load(ISound::kContentType, "sounds/click.wav");
    ASSERT_TRUE(c);
    EXPECT_EQ(second->made, 1u);
    EXPECT_EQ(first->made, 1u);
    EXPECT_EQ(cachedSounds(), 1u);
    removeDriver();
}

TEST_F(SoundContentTest, EachSoundValueGetsASoundOfItsOwn)
{
    const RefPtr<FakeAudioDriver> driver = makeRef<FakeAudioDriver>();
    installDriver(driver.get());
    CPropertyDataSound first(world.manager.get());
    CPropertyDataSound second(world.manager.get());
    first.fromStringw(stringw("sounds/click.wav"));
    second.fromStringw(stringw("sounds/click.wav"));
    ASSERT_TRUE(first.getSound() && second.getSound());
    EXPECT_NE(first.getSound(), second.getSound());
    EXPECT_EQ(first.getSound()->getResourceName(), stringw("sounds/click.wav"));
    EXPECT_EQ(driver->made, 1u);
    removeDriver();
}

TEST_F(SoundContentTest, APackIsSharedAndItsSoundsLoadRelativeToItsFolder)
{
    world.writeText("sounds/Pack.xml", R"(<?xml version="1.0"?>
<SoundPack>
  <SoundCue Name="Click"><Sound Filename="click.wav"/><Sound Filename="missing.wav"/></SoundCue>
  <SoundCue Name="Horn" Loop="true"><Sound Filename="far/horn.wav"/></SoundCue>
</SoundPack>
)");
    const RefPtr<FakeAudioDriver> driver = makeRef<FakeAudioDriver>();
    installDriver(driver.get());

    // Packs are made by the layer that defines them: without its maker none
    // loads.
    setSoundPackMaker(nullptr);
    EXPECT_FALSE(load(ISoundPack::kContentType, "sounds/Pack.xml"));
    setSoundPackMaker(&SoundPack::create);

    const RefPtr<IContent> pack = load(ISoundPack::kContentType, "sounds/Pack.xml");
    ASSERT_TRUE(pack);
    EXPECT_EQ(load(ISoundPack::kContentType, "sounds/Pack.xml"), pack);
    EXPECT_EQ(world.manager->getDirectoryDepth(), 1u);

    const array<SoundCue*>& cues = static_cast<SoundPack*>(pack.get())->getCues();
    ASSERT_EQ(cues.size(), 2u);
    struct Track
    {
        u32 cue;
        const char16_t* path;
    };
    const Track tracks[] = {{0, u"sounds/click.wav"}, {1, u"sounds/far/horn.wav"}};
    for (const Track& track : tracks) {
        SCOPED_TRACE(track.cue);
        ASSERT_EQ(cues[track.cue]->getTracks().size(), 1u);
        EXPECT_EQ(cues[track.cue]->getTracks()[0]->getResourceName(), stringw(track.path));
    }

    // Packs are data only: a save is refused rather than reported as done.
    EXPECT_FALSE(world.manager->save(ISoundPack::kContentType, pack.get(), stringw("sounds/Copy.xml"), nullptr));
    removeDriver();
}

} // namespace
} // namespace qe
