#pragma once

// IEventListener: the interface through which the device, the managers, the
// nodes and the drivers receive events, and the message maps that most of them
// handle events with.
//
// A listener passes an event on by phase (EventRoute) with dispatch. Classes
// that handle events by message map keep one static map per class, built on
// first use from the base class's map plus the class's own entries, and route
// onEvent through handleByEventTable:
//
//     // Header
//     class Scheduler : public IEventListener
//     {
//     public:
//         static const MessageMap& getEventTable();
//         bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
//         virtual bool onUpdateEvent(UpdateEvent* event);
//     };
//
//     // Source
//     const MessageMap& Scheduler::getEventTable()
//     {
//         static const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
//             {UpdateEvent::kTypeId, eventHandler<&Scheduler::onUpdateEvent>},
//         });
//         return table;
//     }
//
// A handler reaches a (usually virtual) member function, so a derived class
// changes the reaction to an id by overriding that function, not the map.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/events/Event.h"

#include <initializer_list>
#include <type_traits>

namespace qe {

class IEventListener;

// A message-map handler: turns the listener back into its class and handles the event.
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

    // Handles an event addressed to this listener; true when handled.
    virtual bool onEvent(Event* event);

    // Pass the event to this listener's parent or children with the given
    // phase. A plain listener has neither: both answer false.
    virtual bool routeToParent(u32 phase, Event* event);
    virtual bool routeToChildren(u32 phase, Event* event);

    // Runs the two steps of the phase in order and stops at the first that
    // handles the event. A phase outside EventRoute does nothing.
    bool dispatch(u32 phase, Event* event);

    // onEvent of each pre- (post-) listener in order, up to the first that
    // handles the event.
    bool runPreListeners(Event* event);
    bool runPostListeners(Event* event);

    // The message-map onEvent: pre-listeners, then the table's handler for the
    // event's type id, then the post-listeners when there were any on entry.
    bool handleByEventTable(const MessageMap& table, Event* event);

    // The map every class's map starts from: empty.
    static const MessageMap& getEventTable();

    // Categories accepted from the device; 0 after construction.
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

// A copy of base with the entries added in order; an id already present
// takes the new handler.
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
