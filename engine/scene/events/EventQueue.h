#pragma once

// The events nodes post to each other through their scene manager, held
// until the manager's task drains them, so that a handler can post without
// deliveries nesting. An entry keeps its receiver and its event alive until
// it is delivered. Main thread only.

#include "engine/core/base/Types.h"

namespace qe {

class Event;
class IEventListener;

class EventQueue
{
public:
    static constexpr u32 kMaxDeliveriesPerDrain = 10000;

    EventQueue() = default;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Drops what is still queued, undelivered.
    ~EventQueue();

    // Queues (receiver, phase, event); the entry counts both objects, and the
    // caller keeps and releases its own reference. Outside a drain the entry
    // waits behind everything queued; posted from a delivery it goes out
    // next, so what one handler posts comes out newest first, ahead of older
    // entries, in the same drain. Masks are not checked here; a null receiver
    // or event is ignored.
    void post(IEventListener* receiver, u32 phase, Event* event);

    // Delivers entries with the receiver's dispatch (phase, event) until the
    // queue is empty or kMaxDeliveriesPerDrain went out; answers how many.
    // The cap keeps a handler that posts on every delivery from stalling an
    // update: the rest waits for the next drain, with one warning per
    // runaway. A call from inside a delivery does nothing and answers 0.
    u32 drain();

    // Drops every entry, undelivered.
    void clear();

    u32 size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // True while a drain delivers.
    bool isDispatching() const { return m_dispatching; }

private:
    struct QueuedEvent
    {
        QueuedEvent* next = nullptr;
        QueuedEvent* previous = nullptr;
        IEventListener* receiver = nullptr; // counted
        u32 phase = 0;
        Event* event = nullptr; // counted
    };

    // Unlinks and returns the tail entry (the next to deliver), or null.
    QueuedEvent* popTail();

    // Releases the entry's receiver and event and frees it.
    static void destroyEntry(QueuedEvent* entry);

    QueuedEvent* m_head = nullptr;
    QueuedEvent* m_tail = nullptr;
    u32 m_count = 0;
    bool m_dispatching = false;
    // Set when a drain stopped at the limit; keeps a runaway poster from
    // logging on every update. Cleared by a drain that empties the queue.
    bool m_limitReported = false;
};

} // namespace qe
