#pragma once

// Events of the sound manager: the family base and the cue-finished event
// that tells a cue's listeners, and with the cue's consent the device's
// receivers, that an instance has stopped sounding.

#include "engine/core/base/Types.h"
#include "engine/core/events/Event.h"

namespace qe {

class SoundCue;

namespace SoundEventId {
inline constexpr u32 CueFinished = 88;
} // namespace SoundEventId

class SoundEvent : public Event
{
public:
    SoundEvent() : Event(EventCategory::Sound) {}

    bool isKindOf(u32 id) const override { return id == EventKind::Sound || Event::isKindOf(id); }
};

// The instance is still alive while the event is delivered, but it is about
// to leave the playing list: keep a reference to hold on to it.
class SoundCueFinishedEvent : public EventImpl<SoundEventId::CueFinished, SoundEvent>
{
public:
    explicit SoundCueFinishedEvent(SoundCue* cue = nullptr) : cue(cue) {}

    SoundCue* cue;
};

} // namespace qe
