#pragma once

// The interface every receiver of events implements, and the message maps
// most of them dispatch with. A class using a map keeps one static map, made
// once by makeEventTable over its base class's map, and forwards onEvent to
// handleByEventTable (Scheduler shows the pattern). Handlers call member
// functions, usually virtual: subclasses override those, not the map.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/events/Event.h"

#include <initializer_list>
#include <type_traits>

namespace qe {

class IEventListener;

// A message-map entry's function: casts the listener to its class and calls the handler.
using EventHandler = bool (*)(IEventListener* listener, Event* event);

// Event type id -> handler.
using MessageMap = map<u32, EventHandler>;

struct MessageMapEntry
{
    u32 typeId;
    EventHandler handler;
};

class IEventListener : public virtual ReferenceCounted
{
public:
    IEventListener() = default;
    ~IEventListener() override;

    // True when the event was handled here.
    virtual bool onEvent(Event* event);

    // Send the event on to the parent or the children in phase. A plain
    // listener has neither, so both answer false.
    virtual bool routeToParent(u32 phase, Event* event);
    virtual bool routeToChildren(u32 phase, Event* event);

    // Runs the phase's two steps in their order, stopping once one handles the
    // event. An unknown phase does nothing.
    bool dispatch(u32 phase, Event* event);

    // onEvent of each pre- (post-) listener in order, up to the first that
    // handles the event.
    bool runPreListeners(Event* event);
    bool runPostListeners(Event* event);

    // onEvent for classes with a message map: pre-listeners, the handler for
    // the type id, then post-listeners, but only those present on entry.
    bool handleByEventTable(const MessageMap& table, Event* event);

    // The map every class's map starts from: empty.
    static const MessageMap& getEventTable();

    // Categories taken from the device; none until set.
    u32 getCategoryMask() const { return m_categoryMask; }
    void setCategoryMask(u32 mask) { m_categoryMask = mask; }

    // The lists hold plain pointers: no references are taken, and a listener
    // that dies while listed must be removed first. Adding null or a listener
    // already listed does nothing; removing answers whether it was listed.
    void addPreListener(IEventListener* listener);
    bool removePreListener(IEventListener* listener);
    void addPostListener(IEventListener* listener);
    bool removePostListener(IEventListener* listener);
    const array<IEventListener*>& getPreListeners() const { return m_preListeners; }
    const array<IEventListener*>& getPostListeners() const { return m_postListeners; }

private:
    u32 m_categoryMask = 0;
    array<IEventListener*> m_preListeners;
    array<IEventListener*> m_postListeners;
};

// base plus entries; an entry overrides base's handler for the same id.
MessageMap makeEventTable(const MessageMap& base, std::initializer_list<MessageMapEntry> entries);

namespace detail {

template <typename Method>
struct EventMethodTraits;

template <typename Class, typename EventType>
struct EventMethodTraits<bool (Class::*)(EventType*)>
{
    using Listener = Class;
    using Handled = EventType;
};

} // namespace detail

// The handler that calls Method (a member bool (Class::*)(SomeEvent*)) on the
// listener. The table lookup by type id guarantees the event's class, so the
// casts are unchecked; Class must have IEventListener as a non-virtual base.
template <auto Method>
bool eventHandler(IEventListener* listener, Event* event)
{
    using Traits = detail::EventMethodTraits<decltype(Method)>;
    static_assert(std::is_base_of_v<IEventListener, typename Traits::Listener>,
                  "a handler is a member of a listener class");
    static_assert(std::is_base_of_v<Event, typename Traits::Handled>, "a handler takes an event");
    auto* self = static_cast<typename Traits::Listener*>(listener);
    if (!self)
        return false;
    return (self->*Method)(static_cast<typename Traits::Handled*>(event));
}

} // namespace qe
