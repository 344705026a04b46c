/*
 * Tests SoundCue with FakeSound tracks and a FakeAudioDriver. A cue registered with a SoundManager
 * acts as a template: its play makes an owned instance with copied tracks, and
 * instance->update(ms) advances fades and moves between tracks. The fixture's makeCue replaces and
 * registers the shared cue on each call. endTrack marks the current track stopped and updates, so
 * the instance reacts as if the sound had ended. The cases cover track choice, the rules for
 * fading on stop, played time, and cues that load one file through the content manager.
 */
#include "engine/audio/sound/SoundCue.h"

#include "engine/audio/sound/SoundManager.h"
#include "tests/support/FakeContentLoader.h"
#include "tests/support/FakeSound.h"
#include "tests/support/InstalledContentLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qe {
namespace {

using test::FakeAudioDriver;
using test::FakeContentLoader;
using test::FakeSound;

constexpr s32 kEffects = 2;

class SoundCueTest : public ::testing::Test
{
protected:
    // A registered template of count tracks.
    SoundCue* makeCue(u32 count, bool loop = false)
    {
        cue = makeRef<SoundCue>(NameId("Cue"));
        cue->setGroupId(kEffects);
        cue->setLooping(loop);
        for (u32 i = 0; i < count; ++i)
            cue->addTrack(RefPtr<FakeSound>::adopt(new FakeSound).get());
        // Registration gives the template its owner; an unowned cue refuses to play.
        manager->registerCue(cue.get());
        return cue.get();
    }

    static FakeSound* current(SoundCue* instance)
    {
        // The caller must ensure a track is current; -1 cast to u32 would index far past the end.
        return static_cast<FakeSound*>(instance->getTracks()[static_cast<u32>(instance->getCurrentTrack())]);
    }

    // Ends the instance's current track and lets the cue notice.
    static void endTrack(SoundCue* instance)
    {
        current(instance)->state = SoundState::Stopped;
        instance->update(10);
    }

    RefPtr<FakeAudioDriver> driver = makeRef<FakeAudioDriver>();
    RefPtr<SoundManager> manager = makeRef<SoundManager>(driver.get());
    RefPtr<SoundCue> cue;
};

TEST_F(SoundCueTest, ATemplatePlaysOnlyThroughItsOwner)
{
    RefPtr<SoundCue> loose = makeRef<SoundCue>(NameId("Loose"));
    loose->addTrack(RefPtr<FakeSound>::adopt(new FakeSound).get());
    // Never registered, so there is no owner and play refuses.
    EXPECT_EQ(loose->play(0), nullptr);

    makeCue(0);
    // Registered but with no tracks, play also refuses and lists nothing.
    EXPECT_EQ(cue->play(0), nullptr) << "no tracks";
    EXPECT_TRUE(manager->getPlaying().empty());
}

TEST_F(SoundCueTest, InstancesCopyTheTemplateAndItsTracks)
{
    makeCue(2, true);
    cue->setVolume(0.5f);
    cue->setTrackPlayStates(true);
    // The second track refuses to be copied, to show that an instance keeps only the copies that
    // succeed.
    static_cast<FakeSound*>(cue->getTracks()[1])->clonable = false;
    manager->reapplyVolume(kEffects);

    SoundCue* instance = cue->play(0);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, cue.get());
    EXPECT_EQ(instance->getName(), cue->getName());
    EXPECT_EQ(instance->getOwner(), manager.get());
    EXPECT_EQ(instance->getGroupId(), kEffects);
    EXPECT_TRUE(instance->isLooping());
    EXPECT_TRUE(instance->getTrackPlayStates());
    EXPECT_FLOAT_EQ(instance->getEffectiveVolume(), 0.5f);
    // The track that cannot be copied is left out.
    ASSERT_EQ(instance->getTracks().size(), 1u);
    // The instance's track is a copy whose origin is the template's first track.
    EXPECT_EQ(static_cast<FakeSound*>(instance->getTracks()[0])->origin, cue->getTracks()[0]);
    EXPECT_EQ(cue->getCurrentTrack(), -1) << "the template never sounds";

    // Every track copy failing: nothing plays.
    static_cast<FakeSound*>(cue->getTracks()[0])->clonable = false;
    EXPECT_EQ(cue->play(0), nullptr);
}

TEST_F(SoundCueTest, AOneTrackCueLoopsThroughItsSound)
{
    // Each loop calls makeCue again, and removeGroup at the end frees the name so the new template
    // can register.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        makeCue(1, loop);
        SoundCue* instance = cue->play(0);
        ASSERT_NE(instance, nullptr);
        // A one-track cue hands looping to its sound.
        EXPECT_EQ(current(instance)->looping, loop);
        endTrack(instance);
        // With Loop the cue starts its one track again when it has ended.
        EXPECT_EQ(instance->getState(), loop ? SoundState::Playing : SoundState::Stopped);
        manager->removeGroup(kEffects);
    }
}

TEST_F(SoundCueTest, TwoLoopingTracksAlternate)
{
    makeCue(2, true);
    SoundCue* instance = cue->play(0);
    ASSERT_NE(instance, nullptr);
    s32 previous = instance->getCurrentTrack();
    // After each end the instance moves to the other track, 20 times in a row.
    for (int i = 0; i < 20; ++i) {
        endTrack(instance);
        ASSERT_EQ(instance->getState(), SoundState::Playing);
        EXPECT_NE(instance->getCurrentTrack(), previous);
        previous = instance->getCurrentTrack();
    }
}

TEST_F(SoundCueTest, TrackChoicesAreEvenAndNeverRepeatWithinAnInstance)
{
    // Without Loop each instance chooses afresh among all tracks.
    makeCue(2);
    std::map<s32, int> firstChoices;
    for (int i = 0; i < 400; ++i) {
        SoundCue* instance = cue->play(0);
        ASSERT_NE(instance, nullptr);
        ++firstChoices[instance->getCurrentTrack()];
        // Stopping each instance at once keeps the manager from filling up over 400 plays.
        instance->stop(0);
    }
    // 140 of 400 is 35%, a loose bound around an even split.
    EXPECT_GT(firstChoices[0], 140);
    EXPECT_GT(firstChoices[1], 140);

    // With Loop and three tracks, the next is one of the other two, evenly.
    manager->removeGroup(kEffects);
    makeCue(3, true);
    SoundCue* instance = cue->play(0);
    ASSERT_NE(instance, nullptr);
    std::map<s32, std::map<s32, int>> next;
    for (int i = 0; i < 1200; ++i) {
        const s32 from = instance->getCurrentTrack();
        endTrack(instance);
        ++next[from][instance->getCurrentTrack()];
    }
    for (s32 from = 0; from < 3; ++from) {
        SCOPED_TRACE(from);
        // With Loop the next track is never the one that just ended.
        EXPECT_EQ(next[from][from], 0);
        for (s32 to = 0; to < 3; ++to)
            if (to != from) {
                // 3 - from - to is the remaining index; from 0 to 1 it compares against 2. Each of
                // the other two must get more than half of its rival's count.
                EXPECT_GT(next[from][to], next[from][3 - from - to] / 2);
            }
    }
}

TEST_F(SoundCueTest, ATrackThatDoesNotStartIsNotCurrent)
{
    makeCue(1, true);
    SoundCue* instance = cue->play(0);
    ASSERT_NE(instance, nullptr);
    // Later plays of this track fail.
    current(instance)->playResult = false;
    // Clearing the sound's own looping makes the cue restart the track itself, which then fails.
    current(instance)->looping = false;
    endTrack(instance);
    EXPECT_EQ(instance->getCurrentTrack(), -1);
    EXPECT_EQ(instance->getState(), SoundState::Stopped);

    // The template's track fails to play, so the instance made from it cannot start and play
    // returns null.
    static_cast<FakeSound*>(cue->getTracks()[0])->playResult = false;
    EXPECT_EQ(cue->play(0), nullptr);
}

TEST_F(SoundCueTest, StopFadesOnlyWhenItCan)
{
    struct Case
    {
        const char* what;
        s32 fadeIn; // ms, 0 for none
        u32 played; // ms of updates before the stop
        bool paused;
        s32 stopFade;
        SoundFade fade; // after the stop
        s32 length;
        s32 position;
    };
    const Case cases[] = {
        {"immediate stop", 0, 100, false, 0, SoundFade::None, 0, 0},
        {"plain fade", 0, 100, false, 400, SoundFade::Out, 400, 400},
        {"too young to fade", 0, 49, false, 400, SoundFade::None, 0, 0},
        {"just old enough", 0, 50, false, 400, SoundFade::Out, 400, 400},
        {"paused", 0, 100, true, 400, SoundFade::None, 0, 0},
        {"half faded in", 1000, 500, false, 400, SoundFade::Out, 400, 200},
        {"a third faded in", 900, 300, false, 100, SoundFade::Out, 100, 33},
        {"a half rounds up", 1000, 125, false, 100, SoundFade::Out, 100, 13},
    };
    // One template serves all cases, each playing a new instance.
    makeCue(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundCue* instance = cue->play(c.fadeIn);
        ASSERT_NE(instance, nullptr);
        FakeSound* sound = current(instance);
        // Updating for the played time gives the instance its age before the stop.
        instance->update(c.played);
        instance->setPaused(c.paused);
        instance->stop(c.stopFade);
        EXPECT_EQ(instance->getFade(), c.fade);
        if (c.fade == SoundFade::None) {
            EXPECT_EQ(instance->getState(), SoundState::Stopped);
            EXPECT_EQ(sound->state, SoundState::Stopped);
        } else {
            EXPECT_EQ(instance->getFadeLength(), c.length);
            // The fade-out position scales with how far the fade-in got, rounded to nearest. 500
            // of 1000 gives 400 × 0.5 = 200. 300 of 900 gives 33.3, so 33. 125 of 1000 gives 12.5,
            // so 13. A finished or absent fade-in starts at the full length.
            EXPECT_EQ(instance->getFadePosition(), c.position);
            EXPECT_EQ(instance->getState(), SoundState::Playing);
        }
    }
}

TEST_F(SoundCueTest, AFadeOutGoesOnWhenStoppedAgainAndEndsTheCue)
{
    makeCue(1);
    SoundCue* instance = cue->play(0);
    FakeSound* sound = current(instance);
    instance->update(100);
    // Stopping at 100 ms, past the 50 ms minimum age, starts a 400 ms fade-out.
    instance->stop(400);
    instance->update(100);
    // A second stop while fading keeps the running fade; its own 50 ms is ignored.
    instance->stop(50);
    EXPECT_EQ(instance->getFadeLength(), 400);
    // The position counts down from 400, 100 ms after the stop, and the volume is 300 / 400 =
    // 0.75.
    EXPECT_EQ(instance->getFadePosition(), 300);
    EXPECT_FLOAT_EQ(sound->volume, 0.75f);
    // The remaining 300 ms bring the position to 0, which stops the track and the cue.
    instance->update(300);
    EXPECT_EQ(sound->state, SoundState::Stopped);
    EXPECT_EQ(instance->getState(), SoundState::Stopped);
    EXPECT_EQ(instance->getFade(), SoundFade::None);
}

TEST_F(SoundCueTest, PlayedTimeIsTheCurrentTracks)
{
    makeCue(1);
    SoundCue* instance = cue->play(0);
    current(instance)->playedTime = 1234.5f;
    EXPECT_FLOAT_EQ(instance->getPlayedTime(), 1234.5f);
    instance->update(30);
    // Played milliseconds count the update time, apart from the track's own played time.
    EXPECT_EQ(instance->getPlayedMilliseconds(), 30u);
    instance->stop(0);
    EXPECT_FLOAT_EQ(instance->getPlayedTime(), 0.0f);
}

// The video node's cue: one file, loaded only when the device has a driver.
TEST_F(SoundCueTest, AOneTrackCueLoadsItsFileWhenADriverIsInstalled)
{
    // The loader resolves relative requests under clips/.
    FakeContentLoader fake(u"clips/");
    test::InstalledContentLoader installedLoader(&fake);
    // Only the exact path clips/intro.ogg yields a sound, so any other name loads nothing.
    fake.setMaker(ISound::kContentType, [&](const stringw& path) -> ReferenceCounted* {
        return path == stringw(u"clips/intro.ogg") ? driver->makeSound(ContentKey(nullptr, path), 10) : nullptr;
    });
    CContentManager* contentManager = test::InstalledContentLoader::manager();

    AudioDriver* installed = getCurrentAudioDriver();
    // With no current driver the constructor does not ask the loader at all.
    setCurrentAudioDriver(nullptr);
    RefPtr<SoundCue> silent = makeRef<SoundCue>(contentManager, stringw(u"intro.ogg"), 5, NameId("Intro"));
    EXPECT_TRUE(silent->getTracks().empty());
    EXPECT_TRUE(fake.calls().empty());

    setCurrentAudioDriver(driver.get());
    RefPtr<SoundCue> clip = makeRef<SoundCue>(contentManager, stringw(u"intro.ogg"), 5, NameId("Intro"));
    ASSERT_EQ(clip->getTracks().size(), 1u);
    EXPECT_EQ(clip->getGroupId(), 5);
    EXPECT_EQ(clip->getName(), NameId("Intro"));
    ASSERT_EQ(fake.calls().size(), 1u);
    // The file was asked for as a relative path, so the loader added its clips/ root.
    EXPECT_TRUE(fake.calls()[0].relative);
    RefPtr<SoundCue> missing = makeRef<SoundCue>(contentManager, stringw(u"missing.ogg"), 5, NameId("Missing"));
    EXPECT_TRUE(missing->getTracks().empty());

    // Restores the driver that was current before, so later tests see the usual setting.
    setCurrentAudioDriver(installed);
}

} // namespace
} // namespace qe
