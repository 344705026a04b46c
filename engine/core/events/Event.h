#pragma once

// Events: small counted objects with a type id, a category mask and fields of
// their own. Receivers tell the classes apart by getTypeId and isKindOf, never
// by RTTI. A concrete class derives from EventImpl<its id, its family base>;
// the family fixes the category mask and the kind ids (see DeviceEvents.h).

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

#include <type_traits>

namespace qe {

// Category bits of events and listeners. The device hands an event only to
// listeners whose mask shares a bit with it.
namespace EventCategory {
inline constexpr u32 Driver = 1;
inline constexpr u32 System = 2;
inline constexpr u32 Keyboard = 4;
inline constexpr u32 Mouse = 8;
inline constexpr u32 Node = 32;
inline constexpr u32 Sound = 64;
// No event carries this bit; nodes accept it anyway, as stored masks expect.
inline constexpr u32 Unnamed128 = 128;
inline constexpr u32 Game = 4096;
} // namespace EventCategory

// Ids of event families, for isKindOf only: no event has one as its own id.
namespace EventKind {
inline constexpr u32 Any = 0;
inline constexpr u32 Driver = 1; // DriverEvent
inline constexpr u32 System = 2; // SystemEvent
inline constexpr u32 Input = 3;  // InputEvent: keyboard and mouse
inline constexpr u32 Keyboard = 4;
inline constexpr u32 Mouse = 5;
inline constexpr u32 Node = 8;     // events between scene nodes
inline constexpr u32 Sound = 9;    // events of the sound manager
inline constexpr u32 Game = 4096;  // the game's own events (their ids start here too)
} // namespace EventKind

// The phase in which a listener passes an event on (IEventListener::dispatch).
namespace EventRoute {
inline constexpr u32 Direct = 0;                 // onEvent only
inline constexpr u32 Broadcast = 1;              // onEvent, then the children
inline constexpr u32 BroadcastChildrenFirst = 2; // the children, then onEvent
inline constexpr u32 Bubble = 3;                 // onEvent, then the parent
inline constexpr u32 Tunnel = 4;                 // the parent, then onEvent
} // namespace EventRoute

class Event : public ReferenceCounted
{
public:
    ~Event() override;

    // Deliberately the same placeholder text for every class: classes are told
    // apart by type id, never by name.
    virtual const stringw& getClassName() const = 0;

    virtual u32 getTypeId() const = 0;

    // Accepts the class's own id, its families' kind ids and EventKind::Any.
    virtual bool isKindOf(u32 id) const { return id == EventKind::Any; }

    u32 getCategoryMask() const { return m_categoryMask; }

protected:
    explicit Event(u32 categoryMask) : m_categoryMask(categoryMask) {}

private:
    u32 m_categoryMask;
};

// Fixes the type id of a concrete event class on top of its family base.
template <u32 TypeId, typename Base>
class EventImpl : public Base
{
    static_assert(std::is_base_of_v<Event, Base>, "an event class derives from Event");

public:
    static constexpr u32 kTypeId = TypeId;

    using Base::Base;

    const stringw& getClassName() const override
    {
        // A string per class, since every class has its own instantiation.
        static const stringw name("#thisClassName");
        return name;
    }

    u32 getTypeId() const override { return TypeId; }

    bool isKindOf(u32 id) const override { return id == TypeId || Base::isKindOf(id); }
};

namespace detail {

// Whether event is a T. When T's id doubles as a kind id (the first game
// event's id is EventKind::Game), only the type id can tell: every event of
// that kind answers isKindOf for it.
template <typename T>
bool isEventOf(const Event* event)
{
    constexpr u32 id = T::kTypeId;
    if constexpr (id <= EventKind::Mouse || id == EventKind::Node || id == EventKind::Game)
        return event->getTypeId() == id;
    else
        return event->isKindOf(id);
}

} // namespace detail

// The event as T when it is one (checked with isKindOf of T's type id), else null.
template <typename T>
T* eventCast(Event* event)
{
    static_assert(!std::is_abstract_v<T>, "cast to a concrete event class; families are tested with isKindOf");
    return event && detail::isEventOf<T>(event) ? static_cast<T*>(event) : nullptr;
}

template <typename T>
const T* eventCast(const Event* event)
{
    static_assert(!std::is_abstract_v<T>, "cast to a concrete event class; families are tested with isKindOf");
    return event && detail::isEventOf<T>(event) ? static_cast<const T*>(event) : nullptr;
}

// Family of the game's own events.
class GameEvent : public Event
{
public:
    GameEvent() : Event(EventCategory::Game) {}

    bool isKindOf(u32 id) const override { return id == EventKind::Game || Event::isKindOf(id); }
};

} // namespace qe
