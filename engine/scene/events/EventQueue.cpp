#include "engine/scene/events/EventQueue.h"

#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/system/Logger.h"

namespace qe {

EventQueue::~EventQueue()
{
    clear();
}

void EventQueue::post(IEventListener* receiver, u32 phase, Event* event)
{
    if (!receiver || !event)
        return;

    auto* entry = new QueuedEvent;
    receiver->addReference();
    event->addReference();
    entry->receiver = receiver;
    entry->phase = phase;
    entry->event = event;

    // Deliveries are taken from the tail. Outside a drain a new entry goes to
    // the head, behind everything waiting; during a drain it goes to the tail,
    // so it is delivered next.
    if (!m_head) {
        m_head = entry;
        m_tail = entry;
    } else if (m_dispatching) {
        entry->previous = m_tail;
        m_tail->next = entry;
        m_tail = entry;
    } else {
        entry->next = m_head;
        m_head->previous = entry;
        m_head = entry;
    }
    ++m_count;
}

u32 EventQueue::drain()
{
    if (m_dispatching)
        return 0;

    m_dispatching = true;
    u32 delivered = 0;
    while (m_count != 0 && delivered < kMaxDeliveriesPerDrain) {
        // Unlinked before delivery, so the handler may post (or clear) freely.
        QueuedEvent* entry = popTail();
        entry->receiver->dispatch(entry->phase, entry->event);
        ++delivered;
        destroyEntry(entry);
    }
    m_dispatching = false;

    if (m_count == 0) {
        m_limitReported = false;
    } else if (!m_limitReported) {
        m_limitReported = true;
        logLine(LogLevel::WRN, "Event queue delivery limit reached; events left for the next update: ",
                string(m_count));
    }
    return delivered;
}

void EventQueue::clear()
{
    // A receiver released here may post from its destructor; those entries go too.
    while (QueuedEvent* entry = popTail())
        destroyEntry(entry);
}

EventQueue::QueuedEvent* EventQueue::popTail()
{
    QueuedEvent* entry = m_tail;
    if (!entry)
        return nullptr;
    if (entry == m_head) {
        m_head = nullptr;
        m_tail = nullptr;
    } else {
        m_tail = entry->previous;
        m_tail->next = nullptr;
    }
    entry->previous = nullptr;
    --m_count;
    return entry;
}

void EventQueue::destroyEntry(QueuedEvent* entry)
{
    entry->receiver->release();
    entry->event->release();
    delete entry;
}

} // namespace qe
