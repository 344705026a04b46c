#pragma once

// A sound and an audio driver for tests of what plays sounds: the sound
// reports whatever state and played time the test sets, and counts what was
// asked of it.

#include "engine/audio/driver/AudioDriver.h"
#include "engine/audio/driver/ISound.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/io/IInputFile.h"

namespace qe::test {

class FakeSound : public ISound
{
public:
    explicit FakeSound(const ContentKey& key = ContentKey(), IContentLoader* loader = nullptr)
        : ISound(key), loader(loader)
    {
    }

    // A copy with the same settings, or null when clonable is false.
    IContent* cloneAsContent() override
    {
        if (!clonable)
            return nullptr;
        FakeSound* copy = new FakeSound(getContentKey(), loader);
        copy->volume = volume;
        copy->looping = looping;
        copy->streamed = streamed;
        copy->playResult = playResult;
        copy->origin = this;
        return copy;
    }

    IContentLoader* getResourceLoader() const override { return loader; }

    SoundState getState() const override { return state; }
    f32 getPlayedTime() const override { return playedTime; }

    bool play() override
    {
        ++plays;
        volumeAtPlay = volume;
        if (!playResult)
            return false;
        state = SoundState::Playing;
        return true;
    }

    void stop() override
    {
        ++stops;
        state = SoundState::Stopped;
    }

    void setPaused(bool paused) override
    {
        if (state != SoundState::Stopped)
            state = paused ? SoundState::Paused : SoundState::Playing;
    }

    f32 getVolume() const override { return volume; }
    void setVolume(f32 value) override { volume = value; }
    bool isLooping() const override { return looping; }
    void setLooping(bool value) override { looping = value; }

    IContentLoader* loader;
    SoundState state = SoundState::Stopped;
    f32 playedTime = 0.0f;
    f32 volume = 1.0f;
    f32 volumeAtPlay = -1.0f;
    bool looping = false;
    bool playResult = true;
    bool clonable = true;
    // Whether the driver would have streamed it.
    bool streamed = false;
    u32 plays = 0;
    u32 stops = 0;
    // The sound this one was cloned from (not counted).
    const FakeSound* origin = nullptr;
};

// Makes fake sounds, streamed as the threshold says for their file's size.
class FakeAudioDriver : public AudioDriver
{
public:
    explicit FakeAudioDriver(FileSystem* fileSystem = nullptr)
        : AudioDriver(AudioCreationParameters(), fileSystem, nullptr)
    {
    }

    stringw getName() const override { return stringw("Fake audio"); }

    ISound* createSound(IInputFile* file, const ContentKey& key) override
    {
        return makeSound(key, file ? static_cast<u32>(file->getSize()) : 0);
    }

    FakeSound* makeSound(const ContentKey& key, u32 decodedSize, IContentLoader* loader = nullptr)
    {
        ++made;
        FakeSound* sound = new FakeSound(key, loader);
        sound->streamed = decodedSize > getStreamingThreshold();
        return sound;
    }

    u32 made = 0;
};

} // namespace qe::test
