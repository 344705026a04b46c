/*
 * Exercises OpenAL sounds on a real driver built by the fixture. It covers decoded static sounds,
 * which take a source from the driver while they play; SoundData, which decodes a whole file up
 * front; and streamed sounds, whose queued buffers the driver refills in update passes.
 * ScriptedDecoder lets a test choose how many frames exist, make every read after a rewind come
 * back empty, and block reads on a mutex so a stream's destruction can race a pass. Tests built
 * with makeDriver(false) run each pass by hand through updateStreams with a millisecond delta.
 * Those built with makeDriver(true) never call it and rely on passes that run on their own.
 */
#include "engine/audio/openal/OpenALStaticSound.h"
#include "engine/audio/openal/OpenALStreamedSound.h"
#include "engine/audio/openal/SoundData.h"

#include "engine/audio/sound/SoundEvents.h"
#include "engine/audio/sound/SoundManager.h"
#include "tests/support/OpenALDriverFixture.h"
#include "tests/support/RecordingReceivers.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qe {
namespace {

using test::NamedReceiver;
using test::ScratchFolder;

// At this rate a stream's buffer holds a quarter of a second.
constexpr u32 kFastRate = 88200;
// A stream buffer holds 22050 frames, and 22050 / 88200 Hz is 0.25 s, so each finished buffer is
// worth exactly this many milliseconds of played time.
constexpr f32 kBufferMs = 250.0f;

class OpenALStaticSoundTest : public test::OpenALDriverFixture
{
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test before its body runs if no driver could be made.
        driver = makeDriver(false);
        ASSERT_NE(driver, nullptr);
    }

    RefPtr<OpenALAudioDriver> driver;
};

TEST_F(OpenALStaticSoundTest, AFinishedSoundKeepsItsSourceAndRestartsOnIt)
{
    // 2205 frames at 44100 Hz is a 50 ms tone, short enough to reach its natural end within
    // waitFor.
    RefPtr<ISound> sound = RefPtr<ISound>::adopt(makeSound(driver.get(), toneFile(2205, 44100)));
    // The dynamic_cast checks that makeSound chose a decoded static sound for this file, since the
    // source checks below need OpenALStaticSound.
    auto* decoded = dynamic_cast<OpenALStaticSound*>(sound.get());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(sound->getState(), SoundState::Stopped);
    ASSERT_TRUE(sound->play());
    // A source is taken only by play, so it is read after play succeeds and compared against later
    // reads.
    const ALuint source = decoded->getSource();
    EXPECT_NE(source, 0u);
    EXPECT_EQ(sound->getState(), SoundState::Playing);
    sound->setPaused(true);
    EXPECT_EQ(sound->getState(), SoundState::Paused);
    sound->setPaused(false);
    // Resuming lets the tone run out, and waitFor polls until the state reports the end.
    EXPECT_TRUE(waitFor([&] { return sound->getState() == SoundState::Stopped; }));
    EXPECT_EQ(decoded->getSource(), source) << "the source stays borrowed after the end";
    // Played time goes back to zero when the sound ends by itself, even though the source is kept.
    EXPECT_FLOAT_EQ(sound->getPlayedTime(), 0.0f);

    ASSERT_TRUE(sound->play());
    EXPECT_EQ(decoded->getSource(), source);
    EXPECT_EQ(sound->getState(), SoundState::Playing);
    // The free count is taken right before stop so the next check isolates the one source this
    // sound gives back.
    const u32 free = driver->getFreeSourceCount();
    sound->stop();
    EXPECT_EQ(decoded->getSource(), 0u);
    // Only an explicit stop returns the source to the driver, raising the free count by exactly
    // one.
    EXPECT_EQ(driver->getFreeSourceCount(), free + 1);
}

TEST_F(OpenALStaticSoundTest, AClonePlaysOnItsOwnSourceOverTheSameSamples)
{
    RefPtr<ISound> sound = RefPtr<ISound>::adopt(makeSound(driver.get(), toneFile(44100, 44100)));
    ASSERT_NE(sound, nullptr);
    // Volume and looping are set before cloning to check that the clone copies them.
    sound->setVolume(0.25f);
    // Looping keeps both the original and the clone playing during the checks, whatever the
    // one-second length.
    sound->setLooping(true);
    RefPtr<ISound> clone = RefPtr<ISound>::adopt(sound->cloneSound());
    ASSERT_NE(clone, nullptr);
    EXPECT_FLOAT_EQ(clone->getVolume(), 0.25f);
    EXPECT_TRUE(clone->isLooping());
    auto* original = static_cast<OpenALStaticSound*>(sound.get());
    auto* copy = static_cast<OpenALStaticSound*>(clone.get());
    // Equal buffer ids show that the clone reuses the decoded samples instead of decoding again.
    EXPECT_EQ(copy->getBuffer(), original->getBuffer());

    ASSERT_TRUE(sound->play());
    ASSERT_TRUE(clone->play());
    // Each playing copy holds its own source, so stopping one leaves the other sounding.
    EXPECT_NE(copy->getSource(), original->getSource());
    sound->stop();
    EXPECT_EQ(sound->getState(), SoundState::Stopped);
    EXPECT_EQ(clone->getState(), SoundState::Playing);
    // Dropping the original's last reference must not free the buffer the clone still plays from.
    sound.reset();
    EXPECT_EQ(clone->getState(), SoundState::Playing) << "the shared samples outlive the original";
}

// A decoder whose frames the test describes: a ramp of frames frames (of
// which only the first available ones really come), read in whatever pieces
// are asked for, and a log of what was asked.
class ScriptedDecoder : public CAudioDecoder
{
public:
    // m_frames is the count the decoder announces, while available is how many frames read really
    // returns; a test lowers available to make the announcement a lie.
    ScriptedDecoder(u32 frames, s32 rate) : available(frames)
    {
        m_name = "scripted";
        m_channels = 1;
        m_sampleRate = rate;
        m_format = SampleFormat::Mono16;
        m_frames = frames;
    }

    // Counts every rewind, including the one a consumer makes before its first read, which the
    // damaged rule and the rewind checks depend on.
    bool rewind() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++rewinds;
        position = 0;
        return true;
    }

    u32 read(void* buffer, u32 frames) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++reads;
        // Setting entered and notifying releases waitUntilEntered before any hold takes effect, so
        // a test knows a pass is inside this read.
        entered = true;
        m_changed.notify_all();
        // While held, the read blocks here with the mutex released, which freezes the caller's
        // pass until letGo.
        m_changed.wait(lock, [&] { return !held; });
        // After the first pass a damaged file gives nothing more.
        const u32 left = damaged && rewinds > 1 ? 0 : available - position;
        // The read is clipped to what is left. A request for 22050 frames with 1000 left returns
        // 1000.
        const u32 count = frames < left ? frames : left;
        auto* samples = static_cast<s16*>(buffer);
        for (u32 i = 0; i < count; ++i)
            samples[i] = static_cast<s16>(position + i);
        position += count;
        // delivered adds up across rewinds, so it counts every frame handed out during the sound's
        // life.
        delivered += count;
        return count;
    }

    // Reads block from now until letGo.
    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        held = true;
    }
    // Returns as soon as any read has started; entered never clears, so a later call returns at
    // once.
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return entered; });
    }
    // The notify wakes a read blocked at its wait so the frozen pass can go on.
    void letGo()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        held = false;
        m_changed.notify_all();
    }
    // Read under the lock because reads happen on the driver's own update thread in the threaded
    // tests.
    u32 readCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return reads;
    }

    // Tests set these public fields before playback starts.
    u32 available;
    u32 position = 0;
    u32 rewinds = 0;
    u32 reads = 0;
    u64 delivered = 0;
    bool damaged = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool held = false;
    bool entered = false;
};

// SoundData keeps samples only when every announced frame arrives, and it rewinds the decoder once
// before reading.
TEST(SoundData, HoldsTheWholeSoundOnlyWhenEveryAnnouncedFrameCame)
{
    struct Case
    {
        u32 announced;
        u32 available;
        u32 bytes;
    };
    // A header's frame count is not trusted for the allocation either: a
    // gigabyte announced and 100 frames delivered costs little.
    const Case cases[] = {{100, 100, 200}, {200000, 200000, 400000}, {101, 100, 0}, {0x40000000u, 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        RefPtr<ScriptedDecoder> decoder = makeRef<ScriptedDecoder>(c.announced, 22050);
        decoder->available = c.available;
        RefPtr<SoundData> data = makeRef<SoundData>(decoder.get());
        EXPECT_EQ(data->hasSamples(), c.bytes != 0);
        EXPECT_EQ(data->getByteCount(), c.bytes);
        // The frame count stays the announced one even when the samples were dropped.
        EXPECT_EQ(data->getFrameCount(), c.announced);
        EXPECT_EQ(decoder->rewinds, 1u);
    }
}

class OpenALStreamTest : public test::OpenALDriverFixture
{
protected:
    // Builds the streamed sound straight around a decoder, skipping the size threshold that
    // makeSound would apply.
    RefPtr<OpenALStreamedSound> stream(OpenALAudioDriver* driver, CAudioDecoder* decoder)
    {
        return makeRef<OpenALStreamedSound>(ContentKey(), driver, decoder, OpenALAudioDriver::kStreamBufferFrames);
    }

    static ALint sourceValue(OpenALAudioDriver* driver, const OpenALStreamedSound* sound, ALenum what)
    {
        ALint value = 0;
        // Queries the sound's current source through the driver's OpenAL function table.
        driver->al().alGetSourcei(sound->getSource(), what, &value);
        return value;
    }
};

TEST_F(OpenALStreamTest, PlayedTimeGrowsByWholeBuffersAndIsResetAtTheEnd)
{
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    // A threshold of 0 makes the driver stream every file, however short.
    driver->setStreamingThreshold(0);
    // Four whole buffers and a tenth of a second.
    RefPtr<ISound> sound = RefPtr<ISound>::adopt(makeSound(driver.get(), toneFile(kFastRate * 11 / 10, kFastRate)));
    auto* streamed = dynamic_cast<OpenALStreamedSound*>(sound.get());
    ASSERT_NE(streamed, nullptr);
    EXPECT_FLOAT_EQ(streamed->getBufferMilliseconds(), kBufferMs);

    ASSERT_TRUE(sound->play());
    EXPECT_EQ(sound->getState(), SoundState::Playing);
    driver->updateStreams(0);
    // Only four buffers are queued at once, although the file needs a fifth.
    EXPECT_EQ(sourceValue(driver.get(), streamed, AL_BUFFERS_QUEUED), 4);

    // Between finished buffers the update time counts.
    ALint processed = sourceValue(driver.get(), streamed, AL_BUFFERS_PROCESSED);
    driver->updateStreams(40);
    // The check runs only if no buffer has finished yet, since real playback may already have used
    // one up; then the time is just the 40 ms of updates.
    if (processed == 0) {
        EXPECT_FLOAT_EQ(sound->getPlayedTime(), 40.0f);
    }

    // Each finished buffer adds its whole length, however many one pass finds.
    ASSERT_TRUE(waitFor([&] { return sourceValue(driver.get(), streamed, AL_BUFFERS_PROCESSED) >= 2; }));
    processed = sourceValue(driver.get(), streamed, AL_BUFFERS_PROCESSED);
    // A 0 ms pass counts only finished buffers. With 2 processed the time is exactly 500 ms, so
    // the 40 ms counted before is replaced, not added.
    driver->updateStreams(0);
    EXPECT_FLOAT_EQ(sound->getPlayedTime(), kBufferMs * static_cast<f32>(processed));

    f32 last = sound->getPlayedTime();
    bool grew = true;
    // Update time grows no faster than real time, so the reported time only grows.
    ASSERT_TRUE(waitFor([&] {
        driver->updateStreams(1);
        if (sound->getState() == SoundState::Stopped)
            return true;
        grew = grew && sound->getPlayedTime() >= last;
        last = sound->getPlayedTime();
        return false;
    }));
    EXPECT_TRUE(grew);
    // Before the stop, at least three whole buffers were reported, 750 ms.
    EXPECT_GE(last, 3 * kBufferMs);
    EXPECT_FLOAT_EQ(sound->getPlayedTime(), 0.0f) << "the end stops the sound, which resets the time";
    EXPECT_FALSE(streamed->isPlaying());
    // Ending unqueues every buffer from the source.
    EXPECT_EQ(sourceValue(driver.get(), streamed, AL_BUFFERS_QUEUED), 0);
}

TEST_F(OpenALStreamTest, ANaturalEndDropsTheCueWithItsFinishedEvent)
{
    ScratchFolder folder;
    // 0.3 s at 88200 Hz is 26460 frames, more than one buffer, written to disk so the driver
    // streams it from the file.
    test::writeDiskFile(folder.path() / "voice.wav", toneFile(kFastRate * 3 / 10, kFastRate));
    // This driver updates its streams by itself; the test only ticks the manager.
    RefPtr<OpenALAudioDriver> driver = makeDriver(true);
    ASSERT_NE(driver, nullptr);
    driver->setStreamingThreshold(0);
    const stringw path = folder.file(u"voice.wav");
    RefPtr<ISound> track = RefPtr<ISound>::adopt(driver->createSoundFromFile(path, ContentKey(nullptr, path)));
    ASSERT_NE(dynamic_cast<OpenALStreamedSound*>(track.get()), nullptr);

    RefPtr<SoundManager> manager = makeRef<SoundManager>(driver.get());
    std::vector<std::string> log;
    NamedReceiver device("device", &log);
    SoundCue* finished = nullptr;
    device.action = [&](Event* event) {
        if (SoundCueFinishedEvent* done = eventCast<SoundCueFinishedEvent>(event))
            finished = done->cue;
    };
    manager->setEventTarget(&device);
    RefPtr<SoundCue> cue = makeRef<SoundCue>(NameId("Voice"));
    // Tracking play states is what makes the manager send SoundCueFinishedEvent to its target.
    cue->setTrackPlayStates(true);
    cue->addTrack(track.get());
    ASSERT_TRUE(manager->registerCue(cue.get()));

    // The arguments are onlyIfNotPlaying false and a fade of 0.
    SoundCue* instance = manager->playCue(NameId("Voice"), false, 0);
    ASSERT_NE(instance, nullptr);
    // Each play gets a stream of its own.
    EXPECT_NE(instance->getTracks()[0], track.get());
    ASSERT_NE(dynamic_cast<OpenALStreamedSound*>(instance->getTracks()[0]), nullptr);
    f32 heard = 0.0f;
    // Each iteration records the highest played time while the cue is listed, then sends a 16 ms
    // UpdateEvent that lets the manager notice the end.
    ASSERT_TRUE(waitFor([&] {
        if (manager->isCuePlaying(NameId("Voice")))
            heard = instance->getPlayedTime() > heard ? instance->getPlayedTime() : heard;
        UpdateEvent update(16);
        manager->onEvent(&update);
        return finished != nullptr;
    }));
    // The event names the played instance, not the registered template.
    EXPECT_EQ(finished, instance);
    // Polled: a loaded machine may look last just before the first buffer is
    // done and next after the end, so only progress is certain.
    EXPECT_GT(heard, 0.0f);
    // The finished instance is dropped in the same tick that sent its event.
    EXPECT_FALSE(manager->isCuePlaying(NameId("Voice")));
}

TEST_F(OpenALStreamTest, ALoopingFileShorterThanABufferFillsItWithCopies)
{
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    // A 1000-frame file is far shorter than one 22050-frame buffer.
    RefPtr<ScriptedDecoder> decoder = makeRef<ScriptedDecoder>(1000, kFastRate);
    RefPtr<OpenALStreamedSound> sound = stream(driver.get(), decoder.get());
    sound->setLooping(true);
    ASSERT_TRUE(sound->play());
    driver->updateStreams(0);

    // Four whole buffers, each the file over and over: 22050 frames need the
    // file 23 times, 22 of them after a rewind.
    EXPECT_EQ(sourceValue(driver.get(), sound.get(), AL_BUFFERS_QUEUED), 4);
    EXPECT_EQ(decoder->delivered, 4u * OpenALAudioDriver::kStreamBufferFrames);
    EXPECT_EQ(decoder->rewinds, 1u + 4u * 22u) << "one for the play";
    // A looping stream never ends on its own.
    ASSERT_TRUE(waitFor([&] {
        driver->updateStreams(5);
        return sound->getPlayedTime() >= 5 * kBufferMs;
    }));
    EXPECT_EQ(sound->getState(), SoundState::Playing);
}

TEST_F(OpenALStreamTest, ADamagedLoopingFileEndsInsteadOfSpinning)
{
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    // Damaged, the decoder yields its 1000 frames once and nothing after any later rewind.
    RefPtr<ScriptedDecoder> decoder = makeRef<ScriptedDecoder>(1000, kFastRate);
    decoder->damaged = true;
    RefPtr<OpenALStreamedSound> sound = stream(driver.get(), decoder.get());
    sound->setLooping(true);
    ASSERT_TRUE(sound->play());
    driver->updateStreams(0);
    // Only one partly filled buffer is queued, because the rewinds bring no more frames.
    EXPECT_EQ(sourceValue(driver.get(), sound.get(), AL_BUFFERS_QUEUED), 1);
    // Looping must not retry empty rewinds forever; the stream has to reach Stopped.
    EXPECT_TRUE(waitFor([&] {
        driver->updateStreams(5);
        return sound->getState() == SoundState::Stopped;
    }));
}

TEST_F(OpenALStreamTest, PausedBeforeItsFirstUpdateItFillsButWaits)
{
    RefPtr<OpenALAudioDriver> driver = makeDriver(false);
    ASSERT_NE(driver, nullptr);
    RefPtr<ScriptedDecoder> decoder = makeRef<ScriptedDecoder>(kFastRate * 2, kFastRate);
    RefPtr<OpenALStreamedSound> sound = stream(driver.get(), decoder.get());
    ASSERT_TRUE(sound->play());
    // Pausing before any pass means the first pass finds a paused stream.
    sound->setPaused(true);
    driver->updateStreams(30);
    // The pass still queues all four buffers but does not start the source.
    EXPECT_EQ(sourceValue(driver.get(), sound.get(), AL_BUFFERS_QUEUED), 4);
    EXPECT_NE(sourceValue(driver.get(), sound.get(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sound->getState(), SoundState::Paused);
    // A second paused pass adds none of its 30 ms.
    driver->updateStreams(30);
    EXPECT_FLOAT_EQ(sound->getPlayedTime(), 0.0f) << "paused time does not count";

    sound->setPaused(false);
    // Unpausing starts the already filled source at once, without waiting for another pass.
    EXPECT_EQ(sourceValue(driver.get(), sound.get(), AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sound->getState(), SoundState::Playing);
}

TEST_F(OpenALStreamTest, AStreamDestroyedDuringAPassIsFedWholeOrNotAtAll)
{
    // Passes run on the driver's own thread here, which is what the destruction races with.
    RefPtr<OpenALAudioDriver> driver = makeDriver(true);
    ASSERT_NE(driver, nullptr);
    RefPtr<ScriptedDecoder> first = makeRef<ScriptedDecoder>(kFastRate, kFastRate);
    RefPtr<ScriptedDecoder> second = makeRef<ScriptedDecoder>(kFastRate, kFastRate);
    RefPtr<OpenALStreamedSound> held = stream(driver.get(), first.get());
    // Created with new so that its single reference can be dropped by release on another thread.
    OpenALStreamedSound* doomed =
        new OpenALStreamedSound(ContentKey(), driver.get(), second.get(), OpenALAudioDriver::kStreamBufferFrames);
    // Holding before play makes the first read of the first stream block, which freezes the pass
    // there.
    first->hold();
    {
        // Both join the next pass together, the held one first.
        MutexLock lock(driver->getActiveLock());
        ASSERT_TRUE(held->play());
        ASSERT_TRUE(doomed->play());
    }

    // The pass is inside the first stream, with the second still to come.
    first->waitUntilEntered();
    // Release runs on its own thread because the test thread must still call letGo. The 50 ms
    // sleep lets the release get under way before the pass resumes.
    std::thread destroyer([doomed] { doomed->release(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first->letGo();
    destroyer.join();

    // The count is taken after destruction; no read may follow it.
    const u32 reads = second->readCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * OpenALAudioDriver::kUpdatePeriodMs));
    EXPECT_EQ(second->readCount(), reads) << "nothing reaches a destroyed stream";
    // Either the pass skipped the second stream, or it filled it completely: 88200 frames is four
    // whole 22050-frame buffers.
    EXPECT_TRUE(reads == 0 || second->delivered == kFastRate) << reads;
    // The held stream is unaffected by its neighbour's destruction.
    EXPECT_TRUE(held->isPlaying());
}

} // namespace
} // namespace qe
