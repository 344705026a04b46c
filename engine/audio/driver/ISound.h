#pragma once

// A playable sound: what sound cues and nodes start, pause and stop. Sounds
// are content ('isnd'); the audio driver makes them from sound files and the
// content manager hands out clones of a cached one. A sound property value
// sees it as a resource named by its path. Main thread only, unless a
// concrete class says otherwise.

#include "engine/core/base/Types.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IContent.h"
#include "engine/core/content/IContentResource.h"

namespace qe {

enum class SoundState : s32
{
    Stopped = 0,
    Paused = 1,
    Playing = 2,
};

class ISound : public IContent, public IContentResource
{
public:
    static constexpr u32 kContentType = makeContentType('i', 's', 'n', 'd');

    explicit ISound(const ContentKey& key) : IContent(key) {}

    u32 getContentType() const override { return kContentType; }

    // The content key's name: the resolved path the sound was loaded under.
    const stringw& getResourceName() const override { return getContentKey().getGroupName(); }

    virtual SoundState getState() const = 0;

    // Milliseconds heard so far; 0 for sounds that do not count them.
    virtual f32 getPlayedTime() const = 0;

    // Starts from the beginning; false when the sound cannot sound now.
    virtual bool play() = 0;

    // Stops and goes back to the beginning.
    virtual void stop() = 0;

    virtual void setPaused(bool paused) = 0;

    // Gain, 1 by default.
    virtual f32 getVolume() const = 0;
    virtual void setVolume(f32 volume) = 0;

    virtual bool isLooping() const = 0;
    virtual void setLooping(bool looping) = 0;

    // cloneAsContent as a sound: a new one the caller owns, or null.
    ISound* cloneSound();

    // object, which the caller owns, as a sound; anything else is released
    // and gives null.
    static ISound* fromContent(ReferenceCounted* object);
};

} // namespace qe
