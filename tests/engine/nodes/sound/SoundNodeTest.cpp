/*
 * Tests how SoundNode plays sound cues through a SoundManager over a fake audio driver. The
 * fixture installs its manager as the current sound manager, registers cues of one fake track each
 * and builds nodes inside a recording scene manager. A node starts or stops its cue when Play or
 * the cue name is set, and checks again each time its render items are collected. tick stands in
 * for the manager's update, which advances fades and drops ended instances, and track reaches an
 * instance's fake track so a test can end the sound.
 */
#include "engine/nodes/sound/SoundNode.h"

#include "engine/audio/sound/SoundManager.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/properties/PropertyData.h"
#include "tests/support/FakeSound.h"
#include "tests/support/RecordingSceneManager.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::FakeAudioDriver;
using test::FakeSound;
using test::RecordingSceneManager;
using test::XmlOutput;

// Group id given to every registered cue; kFadeOut is the fade length set on nodes and expected on
// cues they stop.
constexpr s32 kEffects = 2;
constexpr s32 kFadeOut = 300;

class SoundNodeTest : public ::testing::Test
{
protected:
    // Installed for each test and cleared in the destructor, so no later test finds a manager this
    // fixture has released.
    SoundNodeTest() { setCurrentSoundManager(manager.get()); }
    ~SoundNodeTest() override { setCurrentSoundManager(nullptr); }

    void addCue(const char* name, bool looping = false)
    {
        // Each cue gets a single FakeSound track; a failed registration ends only this helper, not
        // the calling test.
        RefPtr<SoundCue> cue = makeRef<SoundCue>(NameId(name));
        cue->setGroupId(kEffects);
        cue->setLooping(looping);
        cue->addTrack(RefPtr<FakeSound>::adopt(new FakeSound).get());
        ASSERT_TRUE(manager->registerCue(cue.get()));
    }

    // A sound node in the scene manager, visible, not yet playing.
    RefPtr<SoundNode> makeNode(const char* cueName)
    {
        // Built inside the recording scene manager, which the first test shows a node needs in
        // order to play; Play is not yet set.
        RefPtr<SoundNode> node = makeRef<SoundNode>(ContentKey(), nullptr, &scenes);
        node->setSoundCueName(NameId(cueName));
        node->setFadeOutTime(kFadeOut);
        return node;
    }

    // The manager's update: fades advance, ended instances leave the list.
    void tick(u32 milliseconds)
    {
        // Passes the elapsed milliseconds straight into the manager's event handler as an
        // UpdateEvent.
        UpdateEvent update(milliseconds);
        manager->onEvent(&update);
    }

    static void collect(SoundNode& node)
    {
        // The queue is thrown away; only the node's play check during collection matters.
        RenderQueue queue;
        node.collectRenderItems(queue);
    }

    static FakeSound* track(SoundCue* instance)
    {
        // The instance's current track index picks its FakeSound, whose state a test can set to
        // end the sound.
        return static_cast<FakeSound*>(instance->getTracks()[static_cast<u32>(instance->getCurrentTrack())]);
    }

    // driver is declared before manager, which is built from it.
    RefPtr<FakeAudioDriver> driver = makeRef<FakeAudioDriver>();
    RefPtr<SoundManager> manager = makeRef<SoundManager>(driver.get());
    RecordingSceneManager scenes;
};

TEST_F(SoundNodeTest, PlaysOnlyWhenVisibleInASceneManagerWithANameAndPlaySet)
{
    addCue("Bell");
    struct Case
    {
        const char* what;
        bool inManager;
        bool visible;
        const char* name;
        bool plays;
    };
    const Case cases[] = {
        {"visible in a manager", true, true, "Bell", true},
        {"outside any scene manager", false, true, "Bell", false},
        {"invisible", true, false, "Bell", false},
        {"without a cue name", true, true, "", false},
        {"with a name the manager does not know", true, true, "Gong", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<SoundNode> node = makeRef<SoundNode>(ContentKey(), nullptr, c.inManager ? &scenes : nullptr);
        node->setVisible(c.visible);
        // An empty text becomes a default NameId rather than a NameId of an empty string.
        node->setSoundCueName(c.name[0] ? NameId(c.name) : NameId());
        node->setPlay(true);
        collect(*node);
        // Only the first case plays: taking away the manager, the visibility or a known name each
        // prevents the start.
        EXPECT_EQ(node->getPlayingCue() != nullptr, c.plays);
        if (c.plays) {
            EXPECT_EQ(node->getPlayingCue()->getState(), SoundState::Playing);
        }
    }
}

TEST_F(SoundNodeTest, AnUnknownCueIsAskedForAgainAtTheNextCollection)
{
    RefPtr<SoundNode> node = makeNode("Late");
    // The cue is not registered yet, so setPlay finds nothing; registering it is enough for the
    // next collection to start it.
    node->setPlay(true);
    EXPECT_EQ(node->getPlayingCue(), nullptr);
    addCue("Late");
    collect(*node);
    ASSERT_NE(node->getPlayingCue(), nullptr);
    SoundCue* held = node->getPlayingCue();
    collect(*node);
    EXPECT_EQ(node->getPlayingCue(), held) << "a held cue is not started again";
    EXPECT_EQ(manager->getPlaying().size(), 1u);
}

TEST_F(SoundNodeTest, ClearingPlayFadesTheCueOutAndEveryCollectionAsksAgain)
{
    addCue("Loop", true);
    RefPtr<SoundNode> node = makeNode("Loop");
    node->setPlay(true);
    SoundCue* cue = node->getPlayingCue();
    ASSERT_NE(cue, nullptr);
    // Ages the cue to kMinimumAgeForStopFade so stopping fades it out instead of cutting it,
    // unlike the young cue in the next test.
    tick(SoundCue::kMinimumAgeForStopFade);

    node->setPlay(false);
    EXPECT_EQ(cue->getFade(), SoundFade::Out);
    EXPECT_EQ(cue->getFadeLength(), kFadeOut);
    EXPECT_EQ(node->getPlayingCue(), cue) << "the stopped instance stays held";

    tick(100);
    const s32 position = cue->getFadePosition();
    collect(*node);
    EXPECT_EQ(cue->getFade(), SoundFade::Out);
    EXPECT_EQ(cue->getFadePosition(), position) << "a repeated stop does not restart the fade";
}

TEST_F(SoundNodeTest, AnInvisibleNodeStopsItsCueOnlyOnceItIsShownAgain)
{
    addCue("Loop", true);
    RefPtr<SoundNode> node = makeNode("Loop");
    node->setPlay(true);
    SoundCue* cue = node->getPlayingCue();
    ASSERT_NE(cue, nullptr);

    // While hidden, the node does nothing at collection even though Play is cleared; no tick has
    // run, so the cue is still young when it is finally stopped.
    node->setVisible(false);
    node->setPlay(false);
    collect(*node);
    EXPECT_EQ(cue->getState(), SoundState::Playing);

    node->setVisible(true);
    collect(*node);
    EXPECT_EQ(cue->getState(), SoundState::Stopped) << "young cues stop at once, without a fade";
}

TEST_F(SoundNodeTest, SettingPlayAgainRestartsAnEndedCueButNotAPlayingOne)
{
    addCue("Bell");
    RefPtr<SoundNode> node = makeNode("Bell");
    node->setPlay(true);
    SoundCue* first = node->getPlayingCue();
    ASSERT_NE(first, nullptr);

    // A second setPlay(true) while the cue plays keeps the same instance and adds none to the
    // manager's list.
    node->setPlay(true);
    EXPECT_EQ(node->getPlayingCue(), first);
    EXPECT_EQ(manager->getPlaying().size(), 1u);

    // The bell rings out; the manager lets the instance go.
    track(first)->state = SoundState::Stopped;
    tick(10);
    EXPECT_TRUE(manager->getPlaying().empty());
    collect(*node);
    EXPECT_EQ(node->getPlayingCue(), first) << "an ended cue stays silent until Play is set again";

    node->setPlay(true);
    SoundCue* second = node->getPlayingCue();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getState(), SoundState::Playing);
    EXPECT_EQ(manager->getPlaying().size(), 1u);
}

TEST_F(SoundNodeTest, ANewNameStopsTheOldCueAndStartsTheNewOneAtOnce)
{
    addCue("Wind", true);
    addCue("Rain", true);
    RefPtr<SoundNode> node = makeNode("Wind");
    node->setPlay(true);
    // Held in a RefPtr so the old instance can still be inspected after the node lets it go.
    RefPtr<SoundCue> wind(node->getPlayingCue());
    ASSERT_NE(wind, nullptr);
    // Aged past kMinimumAgeForStopFade so the switch fades the old cue out.
    tick(SoundCue::kMinimumAgeForStopFade);

    node->setSoundCueName(NameId("Rain"));
    EXPECT_EQ(wind->getFade(), SoundFade::Out);
    EXPECT_EQ(wind->getFadeLength(), kFadeOut);
    ASSERT_NE(node->getPlayingCue(), nullptr);
    EXPECT_EQ(node->getPlayingCue()->getName(), NameId("Rain"));

    // The same name again changes nothing.
    SoundCue* rain = node->getPlayingCue();
    node->setSoundCueName(NameId("Rain"));
    EXPECT_EQ(node->getPlayingCue(), rain);
    EXPECT_EQ(rain->getFade(), SoundFade::None);
}

TEST_F(SoundNodeTest, DestroyingTheNodeStopsItsCue)
{
    addCue("Loop", true);
    RefPtr<SoundNode> node = makeNode("Loop");
    node->setPlay(true);
    RefPtr<SoundCue> cue(node->getPlayingCue());
    ASSERT_NE(cue, nullptr);
    tick(SoundCue::kMinimumAgeForStopFade);
    // Drops the only reference to the node, destroying it; the cue's own RefPtr keeps the instance
    // alive to inspect its fade.
    node = nullptr;
    EXPECT_EQ(cue->getFade(), SoundFade::Out);
    EXPECT_EQ(cue->getFadeLength(), kFadeOut);
}

TEST_F(SoundNodeTest, SceneFilesAlwaysHoldPlayAndReadNegativeFadesAsZero)
{
    RefPtr<SoundNode> node = makeRef<SoundNode>(ContentKey(), nullptr, nullptr);
    {
        XmlOutput out;
        // A fresh node writes Play as false but leaves out FadeOutTime and SoundCueName, which are
        // still at their starting values.
        node->saveToXml(&out.writer());
        EXPECT_NE(out.text().find("<bool Name=\"Play\" Value=\"false\" />"), std::string::npos) << out.text();
        EXPECT_EQ(out.text().find("FadeOutTime"), std::string::npos);
        EXPECT_EQ(out.text().find("SoundCueName"), std::string::npos);
    }

    RefPtr<NodeFactory> factory = makeRef<NodeFactory>();
    registerStandardNodes(*factory);
    // Built by the factory from the class name, as a scene file would be; isKindOf checks the
    // class before the static_cast below.
    RefPtr<BaseNode> read = RefPtr<BaseNode>::adopt(factory->createNode(SoundNode::getStaticClassName(), ContentKey()));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->isKindOf(NodeTypeId::Sound));
    RefPtr<XmlReader> reader = test::readerOnFirstElement("<SceneNode Type=\"SoundNode\"><Properties>"
                                                          "<string Name=\"SoundCueName\" Value=\"Bell\" />"
                                                          "<int Name=\"FadeOutTime\" Value=\"-100\" />"
                                                          "<bool Name=\"Play\" Value=\"true\" />"
                                                          "</Properties></SceneNode>");
    read->loadFromXml(reader.get(), factory.get());
    auto* sound = static_cast<SoundNode*>(read.get());
    EXPECT_EQ(sound->getSoundCueName(), NameId("Bell"));
    EXPECT_EQ(sound->getFadeOutTime(), 0);
    EXPECT_TRUE(sound->getPlay());

    // Written back: the name, Play, and no fade at 0.
    sound->setFadeOutTime(250);
    XmlOutput out;
    sound->saveToXml(&out.writer());
    for (const char* line : {"<string Name=\"SoundCueName\" Value=\"Bell\" />",
                             "<int Name=\"FadeOutTime\" Value=\"250\" />", "<bool Name=\"Play\" Value=\"true\" />"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(out.text().find(line), std::string::npos) << out.text();
    }
}

TEST_F(SoundNodeTest, AClonePlaysACueOfItsOwn)
{
    addCue("Loop", true);
    RefPtr<SoundNode> node = makeNode("Loop");
    node->setPlay(true);
    ASSERT_NE(node->getPlayingCue(), nullptr);

    // The clone, made with no parent and no scene manager, holds a playing instance of its own, so
    // the manager lists two.
    RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(node->clone(nullptr, nullptr));
    auto* sound = static_cast<SoundNode*>(copy.get());
    EXPECT_EQ(sound->getSoundCueName(), NameId("Loop"));
    EXPECT_EQ(sound->getFadeOutTime(), kFadeOut);
    EXPECT_TRUE(sound->getPlay());
    ASSERT_NE(sound->getPlayingCue(), nullptr);
    EXPECT_NE(sound->getPlayingCue(), node->getPlayingCue());
    EXPECT_EQ(manager->getPlaying().size(), 2u);
}

TEST_F(SoundNodeTest, PropertiesByNameReachTheSetters)
{
    addCue("Bell");
    RefPtr<SoundNode> node = makeNode("");
    // The -5 is stored as 0, the same as the negative fade read from a file.
    EXPECT_TRUE(node->setProperty("FadeOutTime", makeRef<CPropertyDataInt>(-5)));
    EXPECT_EQ(node->getFadeOutTime(), 0);
    EXPECT_TRUE(node->setProperty("SoundCueName", makeRef<CPropertyDataString>(string("Bell"))));
    // Setting the name and then Play by property starts the Bell cue, as the setters do.
    EXPECT_TRUE(node->setProperty("Play", makeRef<CPropertyDataBool>(true)));
    EXPECT_NE(node->getPlayingCue(), nullptr);
    // A value of another type reads as false.
    EXPECT_TRUE(node->setProperty("Play", makeRef<CPropertyDataInt>(1)));
    EXPECT_FALSE(node->getPlay());

    PropertyDataRef name;
    ASSERT_TRUE(node->getProperty("SoundCueName", name));
    // propertyToNameId turns the returned property value back into a NameId for the comparison.
    EXPECT_EQ(propertyToNameId(name), NameId("Bell"));
}

} // namespace
} // namespace qe
