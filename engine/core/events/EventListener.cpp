/*
 * Implements the listener base: the default false answers, the five route phases, the pre- and
 * post-listener lists and message-map dispatch. handleByEventTable chains the lists and the table:
 * pre-listeners, then the handler found by the event's type id, then post-listeners.
 * makeEventTable builds a class's table from its base's.
 */
#include "engine/core/events/EventListener.h"

#include "engine/core/base/Assert.h"

namespace qe {

namespace {

// Index-based so that a listener may add or remove listeners while the walk
// runs: a removal during the walk can skip the next entry, never a freed one.
bool runListeners(const array<IEventListener*>& listeners, Event* event)
{
    for (u32 i = 0; i < listeners.size(); ++i)
        if (listeners[i]->onEvent(event))
            return true;
    // An empty list, or one where no listener handles the event, answers false.
    return false;
}

void addListener(array<IEventListener*>& listeners, IEventListener* listener)
{
    if (listener && listeners.linearSearch(listener) < 0)
        listeners.push_back(listener);
}

bool removeListener(array<IEventListener*>& listeners, IEventListener* listener)
{
    // A negative index from linearSearch means the listener was never listed.
    const s32 index = listeners.linearSearch(listener);
    if (index < 0)
        return false;
    listeners.erase(static_cast<u32>(index));
    return true;
}

} // namespace

IEventListener::~IEventListener() = default;

bool IEventListener::onEvent(Event*)
{
    return false;
}

bool IEventListener::routeToParent(u32, Event*)
{
    return false;
}

bool IEventListener::routeToChildren(u32, Event*)
{
    return false;
}

bool IEventListener::dispatch(u32 phase, Event* event)
{
    switch (phase) {
    case EventRoute::Direct:
        return onEvent(event);
    case EventRoute::Broadcast:
        // The || short-circuits: once onEvent handles the event, routeToChildren is never called,
        // so the children do not see it.
        return onEvent(event) || routeToChildren(EventRoute::Broadcast, event);
    case EventRoute::BroadcastChildrenFirst:
        return routeToChildren(EventRoute::BroadcastChildrenFirst, event) || onEvent(event);
    case EventRoute::Bubble:
        return onEvent(event) || routeToParent(EventRoute::Bubble, event);
    case EventRoute::Tunnel:
        // Tunnel asks the parent chain first; a true from there keeps this listener's onEvent from
        // running at all.
        return routeToParent(EventRoute::Tunnel, event) || onEvent(event);
    default:
        return false;
    }
}

bool IEventListener::runPreListeners(Event* event)
{
    return runListeners(m_preListeners, event);
}

bool IEventListener::runPostListeners(Event* event)
{
    return runListeners(m_postListeners, event);
}

bool IEventListener::handleByEventTable(const MessageMap& table, Event* event)
{
    QE_ASSERT(event);
    // Post-listeners added by the handling below wait for the next event.
    const bool hadPostListeners = !m_postListeners.empty();
    if (runPreListeners(event))
        return true;
    // findValue gives null for an id with no entry, so an unmapped type falls through to the
    // post-listeners.
    if (const EventHandler* handler = table.findValue(event->getTypeId()))
        if ((*handler)(this, event))
            return true;
    // If the list was empty on entry, no post-listener runs, even one that the steps above added.
    return hadPostListeners && runPostListeners(event);
}

const MessageMap& IEventListener::getEventTable()
{
    static const MessageMap table;
    return table;
}

void IEventListener::addPreListener(IEventListener* listener)
{
    addListener(m_preListeners, listener);
}

bool IEventListener::removePreListener(IEventListener* listener)
{
    return removeListener(m_preListeners, listener);
}

void IEventListener::addPostListener(IEventListener* listener)
{
    addListener(m_postListeners, listener);
}

bool IEventListener::removePostListener(IEventListener* listener)
{
    return removeListener(m_postListeners, listener);
}

MessageMap makeEventTable(const MessageMap& base, std::initializer_list<MessageMapEntry> entries)
{
    MessageMap table;
    // The base is copied first so that entries overwrite it: if base maps 19 to A and entries hold
    // {19, B}, the result maps 19 to B.
    table.copyFrom(base);
    for (const MessageMapEntry& entry : entries)
        table[entry.typeId] = entry.handler;
    return table;
}

} // namespace qe
