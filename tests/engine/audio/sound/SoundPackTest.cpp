/*
 * Tests that a SoundPack builds its cues from pack XML and registers them with a SoundManager,
 * using a fake audio driver. Each test first sets up a fresh fixture, which makes the fake driver
 * current and gives the loader a maker for sound content. That maker builds a FakeSound of the
 * size listed in sizes, or returns nullptr for any path not listed. read() then wraps the XML in a
 * memory file and an XmlReader and passes that reader to loadFromXml. The pack gets the same
 * resolved key for every read.
 */
#include "engine/audio/sound/SoundPack.h"

#include "engine/audio/driver/NullAudioDriver.h"
#include "engine/audio/sound/SoundManager.h"
#include "engine/core/xml/XmlReader.h"
#include "tests/support/FakeContentLoader.h"
#include "tests/support/FakeSound.h"
#include "tests/support/InstalledContentLoader.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qe {
namespace {

using test::FakeAudioDriver;
using test::FakeContentLoader;
using test::FakeSound;

// Packs read through a loader whose sounds come from a fake driver, with the
// decoded sizes given per file.
class SoundPackTest : public ::testing::Test
{
protected:
    // The previous driver is saved before the swap so TearDown can put it back. Because the maker
    // looks paths up in sizes when it is called, a path missing from the map, such as missing.wav,
    // is a load failure.
    void SetUp() override
    {
        previousDriver = getCurrentAudioDriver();
        setCurrentAudioDriver(driver.get());
        loader.setMaker(ISound::kContentType, [this](const stringw& path) -> ReferenceCounted* {
            auto found = sizes.find(std::u16string(path.c_str()));
            if (found == sizes.end())
                return nullptr;
            return driver->makeSound(ContentKey(test::InstalledContentLoader::manager(), path), found->second, &loader);
        });
    }

    // Also undoes the driver swap made inside the silent-driver test, since that test sets the
    // current driver itself.
    void TearDown() override { setCurrentAudioDriver(previousDriver); }

    RefPtr<SoundPack> read(const std::string& xml)
    {
        // Cue filenames resolve under the loader's sounds/ root, so Filename="click1.wav" becomes
        // sounds/click1.wav, the key used in sizes and the resource name the first test checks.
        RefPtr<SoundPack> pack =
            makeRef<SoundPack>(ContentKey(test::InstalledContentLoader::manager(), stringw(u"sounds/Pack.xml")));
        IInputFile* file = test::memoryFile(xml, u"sounds/Pack.xml");
        RefPtr<XmlReader> reader = RefPtr<XmlReader>::adopt(new XmlReader(file));
        // The test hands back its reference to the memory file here, so the pack reads it only
        // through the reader.
        file->release();
        pack->loadFromXml(reader.get());
        return pack;
    }

    // The cast holds only for tracks built by the fixture's maker through
    // FakeAudioDriver::makeSound.
    static FakeSound* fake(const SoundCue* cue, u32 track) { return static_cast<FakeSound*>(cue->getTracks()[track]); }

    FakeContentLoader loader{u"sounds/"};
    // Declared after loader so that loader is already constructed when its address is taken here.
    test::InstalledContentLoader installed{&loader};
    RefPtr<FakeAudioDriver> driver = makeRef<FakeAudioDriver>();
    // Decoded size of each file the loader knows, by resolved path.
    std::map<std::u16string, u32> sizes = {
        {u"sounds/click1.wav", 100},   {u"sounds/click2.wav", 200}, {u"sounds/other.wav", 300},
        {u"sounds/long.ogg", 5000000}, {u"sounds/short.wav", 1000},
    };
    AudioDriver* previousDriver = nullptr;
};

// The Note element and the SoundCue after the closing root are not read, and missing.wav has no
// size, so its maker call yields nullptr.
TEST_F(SoundPackTest, CuesReadTheirAttributesAndTracks)
{
    RefPtr<SoundPack> pack = read(R"(<?xml version="1.0"?>
<SoundPack Version="7">
  <SoundCue Name="Click" GroupID="2" Vol="0.5" Loop="true" TrackPlayStates="true">
    <Sound Filename="click1.wav"/>
    <Note Filename="other.wav"/>
    <Sound Filename="missing.wav"/>
    <Sound Filename="click2.wav"/>
  </SoundCue>
  <SoundCue Name="Plain"><Sound Filename="other.wav"/></SoundCue>
</SoundPack>
<SoundCue Name="AfterTheRoot"/>
)");
    // The content type is built from four characters and packs are shared between users of the
    // same key.
    EXPECT_EQ(pack->getContentType(), makeContentType('s', 'n', 'd', 'p'));
    EXPECT_EQ(pack->getShareMode(), ContentShareMode::Shared);
    ASSERT_EQ(pack->getCues().size(), 2u);

    const SoundCue* click = pack->getCues()[0];
    EXPECT_EQ(click->getName(), NameId("Click"));
    EXPECT_EQ(click->getGroupId(), 2);
    EXPECT_FLOAT_EQ(click->getVolume(), 0.5f);
    EXPECT_TRUE(click->isLooping());
    EXPECT_TRUE(click->getTrackPlayStates());
    // Other elements are skipped and a file that does not load adds nothing.
    ASSERT_EQ(click->getTracks().size(), 2u);
    EXPECT_EQ(click->getTracks()[0]->getResourceName(), stringw(u"sounds/click1.wav"));
    EXPECT_EQ(click->getTracks()[1]->getResourceName(), stringw(u"sounds/click2.wav"));

    const SoundCue* plain = pack->getCues()[1];
    EXPECT_EQ(plain->getGroupId(), SoundCue::kNoGroup);
    EXPECT_FLOAT_EQ(plain->getVolume(), 1.0f);
    EXPECT_FALSE(plain->isLooping());
    EXPECT_FALSE(plain->getTrackPlayStates());
    EXPECT_EQ(plain->getTracks().size(), 1u);
}

// Loop and TrackPlayStates are true only for the exact text "true". Other casings, "1", "yes", the
// empty string and "true " with a trailing space all read as false.
TEST_F(SoundPackTest, OnlyTheTextTrueIsTrue)
{
    const char* texts[] = {"true", "True", "TRUE", "1", "yes", "", "true "};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        RefPtr<SoundPack> pack = read(std::string("<SoundPack><SoundCue Name=\"A\" Loop=\"") + text +
                                      "\" TrackPlayStates=\"" + text + "\"/></SoundPack>");
        ASSERT_EQ(pack->getCues().size(), 1u);
        const bool expected = std::string(text) == "true";
        EXPECT_EQ(pack->getCues()[0]->isLooping(), expected);
        EXPECT_EQ(pack->getCues()[0]->getTrackPlayStates(), expected);
    }
}

// A self-closing cue must end with no tracks even though the next cue has one.
TEST_F(SoundPackTest, AnEmptyCueElementTakesNoTracksFromItsSiblings)
{
    RefPtr<SoundPack> pack = read(R"(<SoundPack>
  <SoundCue Name="Empty"/>
  <SoundCue Name="Full"><Sound Filename="click1.wav"/></SoundCue>
</SoundPack>)");
    ASSERT_EQ(pack->getCues().size(), 2u);
    EXPECT_TRUE(pack->getCues()[0]->getTracks().empty());
    EXPECT_EQ(pack->getCues()[1]->getTracks().size(), 1u);
}

TEST_F(SoundPackTest, TheStreamingTypeBendsTheThresholdForItsCueOnly)
{
    // The threshold is 262144 bytes. long.ogg (5000000) is above it and so streams by default,
    // while short.wav (1000) is below it and does not.
    driver->setStreamingThreshold(262144);
    RefPtr<SoundPack> pack = read(R"(<SoundPack>
  <SoundCue Name="ByDefault"><Sound Filename="long.ogg"/><Sound Filename="short.wav"/></SoundCue>
  <SoundCue Name="Never" StreamingType="2"><Sound Filename="long.ogg"/><Sound Filename="missing.wav"/></SoundCue>
  <SoundCue Name="Always" StreamingType="1"><Sound Filename="short.wav"/></SoundCue>
  <SoundCue Name="Unknown" StreamingType="9"><Sound Filename="long.ogg"/></SoundCue>
</SoundPack>)");
    ASSERT_EQ(pack->getCues().size(), 4u);
    EXPECT_TRUE(fake(pack->getCues()[0], 0)->streamed);
    EXPECT_FALSE(fake(pack->getCues()[0], 1)->streamed);
    EXPECT_FALSE(fake(pack->getCues()[1], 0)->streamed);
    EXPECT_TRUE(fake(pack->getCues()[2], 0)->streamed);
    EXPECT_TRUE(fake(pack->getCues()[3], 0)->streamed) << "other types leave the threshold alone";
    // Put back after each cue, also after a track that failed to load.
    EXPECT_EQ(driver->getStreamingThreshold(), 262144u);
}

// Two cues share the name Click. Only the first one, GroupID 2, is registered, and the second one
// is left with no owner.
TEST_F(SoundPackTest, RegistrationKeepsTheFirstCueOfEachName)
{
    RefPtr<SoundPack> pack = read(R"(<SoundPack>
  <SoundCue Name="Click" GroupID="2"><Sound Filename="click1.wav"/></SoundCue>
  <SoundCue Name="Click" GroupID="3"><Sound Filename="click2.wav"/></SoundCue>
  <SoundCue Name="Other"><Sound Filename="other.wav"/></SoundCue>
</SoundPack>)");
    RefPtr<SoundManager> manager = makeRef<SoundManager>(driver.get());
    pack->registerCues(manager.get());
    ASSERT_NE(manager->findCue(NameId("Click")), nullptr);
    EXPECT_EQ(manager->findCue(NameId("Click")), pack->getCues()[0]);
    EXPECT_EQ(manager->findCue(NameId("Other")), pack->getCues()[2]);
    EXPECT_EQ(pack->getCues()[1]->getOwner(), nullptr);
}

// With the null driver, createSoundFromFile gives no usable track, so the cue is empty. It is
// still registered, but playing it returns nullptr.
TEST_F(SoundPackTest, WithTheSilentDriverCuesHaveNoTracksAndPlayNothing)
{
    RefPtr<NullAudioDriver> silent = makeRef<NullAudioDriver>(AudioCreationParameters(), nullptr, nullptr);
    setCurrentAudioDriver(silent.get());
    // Replaces the fixture's maker for this test only, and captures silent by reference, which
    // outlives the read.
    loader.setMaker(ISound::kContentType, [&](const stringw& path) -> ReferenceCounted* {
        return silent->createSoundFromFile(path, ContentKey(test::InstalledContentLoader::manager(), path));
    });
    RefPtr<SoundPack> pack =
        read(R"(<SoundPack><SoundCue Name="Click"><Sound Filename="click1.wav"/></SoundCue></SoundPack>)");
    ASSERT_EQ(pack->getCues().size(), 1u);
    EXPECT_TRUE(pack->getCues()[0]->getTracks().empty());

    RefPtr<SoundManager> manager = makeRef<SoundManager>(silent.get());
    pack->registerCues(manager.get());
    EXPECT_NE(manager->findCue(NameId("Click")), nullptr);
    EXPECT_EQ(manager->playCue(NameId("Click"), false, 0), nullptr);
}

TEST_F(SoundPackTest, PacksAreMadeForTheContentLayerAndAreNeverWritten)
{
    // The maker is swapped in and restored at the end so later tests see the previous one. With a
    // null maker, makeSoundPack returns nullptr, and save always refuses.
    const SoundPackMaker previous = setSoundPackMaker(&SoundPack::create);
    RefPtr<ISoundPack> pack = RefPtr<ISoundPack>::adopt(
        makeSoundPack(ContentKey(test::InstalledContentLoader::manager(), stringw(u"a.xml"))));
    ASSERT_NE(pack, nullptr);
    EXPECT_NE(dynamic_cast<SoundPack*>(pack.get()), nullptr);
    EXPECT_FALSE(pack->save(nullptr));
    setSoundPackMaker(nullptr);
    EXPECT_EQ(makeSoundPack(ContentKey()), nullptr);
    setSoundPackMaker(previous);
}

} // namespace
} // namespace qe
