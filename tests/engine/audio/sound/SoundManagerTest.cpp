/*
 * Tests SoundManager's bookkeeping with FakeSound tracks on a FakeAudioDriver. The manager
 * registers template cues by name, decides which plays each group admits, multiplies cue volume by
 * master and group volume, applies group fades and pauses, and on each UpdateEvent tick drops
 * finished instances and sends SoundCueFinishedEvent to its event target. addCue registers a
 * template, track reaches an instance's current track, and tick sends an update and checks that
 * the manager does not consume it. Tests end a sound by setting its state directly and then
 * ticking, so the manager finds the end on its next pass.
 */
#include "engine/audio/sound/SoundManager.h"

#include "engine/audio/driver/NullAudioDriver.h"
#include "engine/audio/sound/SoundEvents.h"
#include "tests/support/FakeSound.h"
#include "tests/support/RecordingReceivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::FakeAudioDriver;
using test::FakeSound;
using test::NamedReceiver;

constexpr s32 kMusic = 1;
constexpr s32 kEffects = 2;
constexpr s32 kSpeech = 3;

class SoundManagerTest : public ::testing::Test
{
protected:
    // Registers a template of the group with tracks fake sounds.
    SoundCue* addCue(const char* name, s32 group, u32 tracks = 1)
    {
        RefPtr<SoundCue> cue = makeRef<SoundCue>(NameId(name));
        cue->setGroupId(group);
        for (u32 i = 0; i < tracks; ++i)
            cue->addTrack(RefPtr<FakeSound>::adopt(new FakeSound).get());
        EXPECT_TRUE(manager->registerCue(cue.get()));
        return cue.get();
    }

    static FakeSound* track(SoundCue* instance)
    {
        return static_cast<FakeSound*>(instance->getTracks()[static_cast<u32>(instance->getCurrentTrack())]);
    }

    void tick(u32 milliseconds)
    {
        UpdateEvent update(milliseconds);
        // Updates pass through the manager unconsumed, so onEvent returns false.
        EXPECT_FALSE(manager->onEvent(&update));
    }

    RefPtr<FakeAudioDriver> driver = makeRef<FakeAudioDriver>();
    RefPtr<SoundManager> manager = makeRef<SoundManager>(driver.get());
};

TEST_F(SoundManagerTest, RegistrationKeepsTheFirstCueOfAName)
{
    SoundCue* first = addCue("Click", kEffects);
    RefPtr<SoundCue> second = makeRef<SoundCue>(NameId("Click"));
    // A second cue of the same name is refused and is never given an owner.
    EXPECT_FALSE(manager->registerCue(second.get()));
    EXPECT_EQ(manager->findCue(NameId("Click")), first);
    EXPECT_EQ(first->getOwner(), manager.get());
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(manager->playCue(NameId("Unknown"), false, 0), nullptr);
}

TEST_F(SoundManagerTest, AdmissionByGroupLimitsAndPolicies)
{
    struct Case
    {
        const char* what;
        s32 policy;
        s32 maximum;
        bool thirdAdmitted;
        // Fade of the first two instances after the third request.
        SoundFade first;
        SoundFade second;
    };
    // Policy 0 refuses plays over the maximum and policy 1 fades out the oldest; any other value
    // neither refuses nor stops, and a maximum of 0 sets no limit.
    const Case cases[] = {
        {"no limit", 0, 0, true, SoundFade::None, SoundFade::None},
        {"refuse at two", 0, 2, false, SoundFade::None, SoundFade::None},
        {"stop the oldest at two", 1, 2, true, SoundFade::Out, SoundFade::None},
        // The first is fading out already and no longer counts: the second goes.
        {"stop the oldest at one", 1, 1, true, SoundFade::Out, SoundFade::Out},
        {"any other policy", 2, 1, true, SoundFade::None, SoundFade::None},
        {"a large policy", 77, 1, true, SoundFade::None, SoundFade::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh manager per case keeps instances and settings from carrying over.
        manager = makeRef<SoundManager>(driver.get());
        addCue("Step", kEffects);
        SoundGroupSettings& settings = manager->getGroupSettings(kEffects);
        settings.overflowPolicy = c.policy;
        settings.maxPlaying = c.maximum;
        // The stop fade of 200 ms is what the oldest-stopping policy uses.
        settings.stopFadeMs = 200;

        std::vector<SoundCue*> started;
        for (int i = 0; i < 3; ++i) {
            started.push_back(manager->playCue(NameId("Step"), false, 0));
            // Old enough for a stop to fade rather than cut.
            tick(60);
        }
        ASSERT_NE(started[0], nullptr);
        ASSERT_NE(started[1], nullptr);
        EXPECT_EQ(started[2] != nullptr, c.thirdAdmitted);
        EXPECT_EQ(started[0]->getFade(), c.first);
        EXPECT_EQ(started[1]->getFade(), c.second);
        if (c.first == SoundFade::Out) {
            EXPECT_EQ(started[0]->getFadeLength(), 200);
        }
    }
}

TEST_F(SoundManagerTest, AGroupAtVolumeZeroRefusesEveryCue)
{
    addCue("Theme", kMusic);
    struct Case
    {
        f32 volume;
        bool admitted;
    };
    // Only exactly zero refuses: a negative volume is admitted, and going back to zero refuses
    // again.
    const Case cases[] = {{0.0f, false}, {0.5f, true}, {-0.5f, true}, {0.0f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        manager->setGroupVolume(c.volume, kMusic);
        EXPECT_EQ(manager->playCue(NameId("Theme"), false, 0) != nullptr, c.admitted);
    }
    // Master at zero does not refuse.
    manager->setGroupVolume(0.0f, SoundManager::kMasterGroup);
    EXPECT_TRUE(manager->playCue(NameId("Theme"), false, 0)) << "only the cue's own group decides";
}

TEST_F(SoundManagerTest, OnlyIfNotPlayingRefusesASecondInstance)
{
    addCue("Theme", kMusic);
    EXPECT_NE(manager->playCue(NameId("Theme"), true, 0), nullptr);
    EXPECT_EQ(manager->playCue(NameId("Theme"), true, 0), nullptr);
    EXPECT_NE(manager->playCue(NameId("Theme"), false, 0), nullptr);
    EXPECT_EQ(manager->getPlaying().size(), 2u);
}

TEST_F(SoundManagerTest, EffectiveVolumeFollowsMasterAndGroupVolumes)
{
    SoundCue* grouped = addCue("Step", kEffects);
    grouped->setVolume(0.5f);
    SoundCue* ungrouped = addCue("Bell", SoundCue::kNoGroup);
    ungrouped->setVolume(0.5f);
    manager->setGroupVolume(0.4f, kEffects);
    manager->setGroupVolume(0.5f, SoundManager::kMasterGroup);
    // 0.5 cue × 0.5 master × 0.4 group = 0.1. A cue with no group skips the group factor: 0.25.
    EXPECT_FLOAT_EQ(grouped->getEffectiveVolume(), 0.5f * 0.5f * 0.4f);
    EXPECT_FLOAT_EQ(ungrouped->getEffectiveVolume(), 0.5f * 0.5f);
    // The template's track already carries the effective volume.
    EXPECT_FLOAT_EQ(grouped->getTracks()[0]->getVolume(), 0.1f);

    SoundCue* instance = manager->playCue(NameId("Step"), false, 0);
    ASSERT_NE(instance, nullptr);
    EXPECT_FLOAT_EQ(track(instance)->volume, 0.1f);
    manager->setGroupVolume(0.8f, kEffects);
    // A group change reaches playing instances at once: 0.5 × 0.5 × 0.8 = 0.2.
    EXPECT_FLOAT_EQ(track(instance)->volume, 0.2f);
    // A group never set keeps volume 1.
    EXPECT_FLOAT_EQ(manager->getGroupVolume(kSpeech), 1.0f);
}

TEST_F(SoundManagerTest, GroupFadesApplyWhenRequestsPassZero)
{
    addCue("Theme", kMusic);
    SoundGroupSettings& settings = manager->getGroupSettings(kMusic);
    settings.playFadeMs = 400;
    settings.stopFadeMs = 300;

    SoundCue* instance = manager->playCue(NameId("Theme"), false, 0);
    ASSERT_NE(instance, nullptr);
    // A requested fade of 0 takes the group's 400 ms fade-in.
    EXPECT_EQ(instance->getFade(), SoundFade::In);
    EXPECT_EQ(instance->getFadeLength(), 400);
    EXPECT_FLOAT_EQ(track(instance)->volumeAtPlay, 0.0f) << "a fade-in starts silent";
    tick(100);
    // 100 of 400 ms gives 0.25 of full volume.
    EXPECT_FLOAT_EQ(track(instance)->volume, 0.25f);
    tick(300);
    // At 400 ms the fade ends and the volume is full.
    EXPECT_EQ(instance->getFade(), SoundFade::None);
    EXPECT_FLOAT_EQ(track(instance)->volume, 1.0f);

    manager->stopCue(NameId("Theme"), 0);
    // A stop with fade 0 likewise takes the group's 300 ms fade-out.
    EXPECT_EQ(instance->getFade(), SoundFade::Out);
    EXPECT_EQ(instance->getFadeLength(), 300);
    tick(150);
    // 150 of 300 ms left gives half volume, and the cue is still listed.
    EXPECT_FLOAT_EQ(track(instance)->volume, 0.5f);
    EXPECT_TRUE(manager->isCuePlaying(NameId("Theme")));
    tick(150);
    EXPECT_FALSE(manager->isCuePlaying(NameId("Theme")));

    // A stop of the whole group never fades.
    SoundCue* again = manager->playCue(NameId("Theme"), false, 50);
    ASSERT_NE(again, nullptr);
    tick(100);
    FakeSound* sound = track(again);
    // stopGroup cuts at once despite the group's 300 ms stop fade.
    manager->stopGroup(kMusic);
    EXPECT_EQ(sound->state, SoundState::Stopped);
    EXPECT_EQ(again->getState(), SoundState::Stopped);
}

TEST_F(SoundManagerTest, PausingAGroupPausesItsCuesAndTheCuesStartedLater)
{
    addCue("Step", kEffects);
    addCue("Voice", kSpeech);
    SoundCue* step = manager->playCue(NameId("Step"), false, 0);
    SoundCue* voice = manager->playCue(NameId("Voice"), false, 0);

    // Pausing one group pauses its playing cues and marks the group paused, so later plays of it
    // start paused.
    manager->pauseGroup(true, kEffects);
    EXPECT_EQ(step->getState(), SoundState::Paused);
    EXPECT_EQ(voice->getState(), SoundState::Playing);
    SoundCue* later = manager->playCue(NameId("Step"), false, 0);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getState(), SoundState::Paused);
    EXPECT_TRUE(manager->isGroupPlaying(kEffects)) << "paused instances stay listed";

    // Every group at once: nothing is remembered for later cues.
    manager->pauseGroup(true, SoundManager::kAllGroups);
    EXPECT_EQ(voice->getState(), SoundState::Paused);
    // Pausing all groups pauses every playing cue but sets no group's paused flag.
    EXPECT_FALSE(manager->getGroupSettings(kSpeech).paused);
    SoundCue* laterVoice = manager->playCue(NameId("Voice"), false, 0);
    EXPECT_EQ(laterVoice->getState(), SoundState::Playing);

    manager->pauseGroup(false, kEffects);
    // Unpausing the effects group resumes its cues, while the voice stays paused from the
    // all-groups pause.
    EXPECT_EQ(step->getState(), SoundState::Playing);
    EXPECT_EQ(later->getState(), SoundState::Playing);
    EXPECT_EQ(voice->getState(), SoundState::Paused);
}

TEST_F(SoundManagerTest, FinishedInstancesLeaveInOneTickWithTheirEvents)
{
    SoundCue* quiet = addCue("Quiet", kEffects);
    SoundCue* tracked = addCue("Tracked", kSpeech);
    tracked->setTrackPlayStates(true);

    std::vector<std::string> log;
    NamedReceiver device("device", &log);
    manager->setEventTarget(&device);
    std::vector<SoundCue*> finished;
    device.action = [&](Event* event) {
        SoundCueFinishedEvent* done = eventCast<SoundCueFinishedEvent>(event);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(event->getCategoryMask(), EventCategory::Sound);
        EXPECT_TRUE(event->isKindOf(EventKind::Sound));
        finished.push_back(done->cue);
    };

    SoundCue* a = manager->playCue(NameId("Quiet"), false, 0);
    SoundCue* b = manager->playCue(NameId("Tracked"), false, 0);
    SoundCue* c = manager->playCue(NameId("Tracked"), false, 0);
    SoundCue* d = manager->playCue(NameId("Quiet"), false, 0);
    std::vector<std::string> heardByInstance;
    NamedReceiver listener("a", &heardByInstance);
    // A pre-listener on an instance hears that instance's end even when the cue does not track
    // play states.
    a->addPreListener(&listener);

    // Three of the four instances end before one tick.
    for (SoundCue* instance : {a, b, c})
        track(instance)->state = SoundState::Stopped;
    tick(16);
    EXPECT_EQ(heardByInstance, std::vector<std::string>{"a"});
    // Only cues that track their play states reach the device, in list order.
    EXPECT_EQ(finished, (std::vector<SoundCue*>{b, c}));
    // All three ended instances are gone after that single tick, leaving d.
    ASSERT_EQ(manager->getPlaying().size(), 1u);
    EXPECT_EQ(manager->getPlaying()[0], d);
    // Removing instances leaves their template registered and owned.
    EXPECT_EQ(quiet->getOwner(), manager.get());
}

TEST_F(SoundManagerTest, AReceiverMayStartACueWhileTheTickDropsAnother)
{
    SoundCue* voice = addCue("Voice", kSpeech);
    voice->setTrackPlayStates(true);
    addCue("Next", kSpeech);
    std::vector<std::string> log;
    NamedReceiver device("device", &log);
    // The receiver plays another cue from inside the tick that is dropping the finished voice.
    device.action = [&](Event*) { manager->playCue(NameId("Next"), false, 0); };
    manager->setEventTarget(&device);

    SoundCue* instance = manager->playCue(NameId("Voice"), false, 0);
    track(instance)->state = SoundState::Stopped;
    tick(16);
    // The instance started during the pass survives it, and the finished one is gone.
    ASSERT_EQ(manager->getPlaying().size(), 1u);
    EXPECT_EQ(manager->getPlaying()[0]->getName(), NameId("Next"));
}

TEST_F(SoundManagerTest, RemovingAGroupLetsGoOfItsTemplatesAndInstances)
{
    SoundCue* level = addCue("LevelTheme", kMusic);
    SoundCue* keep = addCue("Click", kEffects);
    // Extra references keep the template and instance alive after the manager lets go, so they can
    // be inspected.
    level->addReference();
    SoundCue* playing = manager->playCue(NameId("LevelTheme"), false, 0);
    playing->addReference();
    manager->playCue(NameId("Click"), false, 0);

    manager->removeGroup(kMusic);
    EXPECT_EQ(manager->findCue(NameId("LevelTheme")), nullptr);
    EXPECT_EQ(manager->findCue(NameId("Click")), keep);
    EXPECT_EQ(level->getOwner(), nullptr);
    EXPECT_EQ(playing->getOwner(), nullptr);
    EXPECT_EQ(level->getReferenceCount(), 1);
    // A count of 1 means the manager released every reference it held.
    EXPECT_EQ(playing->getReferenceCount(), 1);
    EXPECT_FALSE(manager->isGroupPlaying(kMusic));
    EXPECT_TRUE(manager->isGroupPlaying(kEffects));
    // The extra references taken above are given back.
    level->release();
    playing->release();

    // The group can be registered again.
    addCue("LevelTheme", kMusic);
}

TEST_F(SoundManagerTest, TheSilentDriverStandsInWithoutADriver)
{
    EXPECT_EQ(manager->getAudioDriver(), driver.get());
    AudioDriverRemovedEvent removed;
    // On removal the manager switches to the null driver and releases the old one, whose count
    // returns to 1.
    EXPECT_FALSE(manager->onEvent(&removed));
    ASSERT_NE(manager->getAudioDriver(), nullptr);
    EXPECT_EQ(manager->getAudioDriver()->getName(), stringw("Null audio device"));
    EXPECT_EQ(driver->getReferenceCount(), 1);

    AudioDriverCreatedEvent created(driver.get());
    EXPECT_FALSE(manager->onEvent(&created));
    // The created event makes the given driver current again.
    EXPECT_EQ(manager->getAudioDriver(), driver.get());

    RefPtr<SoundManager> empty = makeRef<SoundManager>(nullptr);
    // A manager built without a driver uses the null driver from the start.
    EXPECT_EQ(empty->getAudioDriver()->getName(), stringw("Null audio device"));
}

} // namespace
} // namespace qe
