#pragma once

// EventQueue: events that nodes post to one another through their scene
// manager, delivered later when the manager's scheduled task drains the queue.
// Deferring lets a node post while it is itself handling an event, and each
// queued entry keeps its receiver and its event alive until delivery.
//
// Order of delivery:
// - events posted while no drain runs are delivered in the order posted;
// - an event posted during a drain (by a handler) is delivered next, before
//   every event already waiting; several posted by one handler therefore come
//   last-posted first. They are delivered in the same drain.
//
// A drain delivers at most kMaxDeliveriesPerDrain events, so a handler that
// posts on every delivery cannot hold one update forever: the rest waits for
// the next drain, and a warning is logged once per such run.
//
// Main thread only.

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

    // Releases the entries still queued without delivering them.
    ~EventQueue();

    // Queues (receiver, phase, event), taking a reference to the receiver and
    // one to the event; the caller keeps and releases its own. Masks are not
    // checked here. A null receiver or event is ignored.
    void post(IEventListener* receiver, u32 phase, Event* event);

    // Delivers queued events with the receiver's dispatch (phase, event) until
    // the queue is empty or the delivery limit is reached; answers how many
    // were delivered. A call from inside a delivery does nothing (answers 0):
    // deliveries never nest.
    u32 drain();

    // Releases every queued entry without delivering it.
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
