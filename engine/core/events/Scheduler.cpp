#include "engine/core/events/Scheduler.h"

#include <cmath>
#include <utility>

namespace qe {

ScheduledTask::~ScheduledTask()
{
    if (m_scheduler)
        m_scheduler->removeTask(this);
}

void ScheduledTask::setScheduler(Scheduler* scheduler)
{
    if (scheduler == m_scheduler)
        return;
    if (m_scheduler)
        m_scheduler->removeTask(this);
    if (scheduler)
        scheduler->addTask(this);
}

Scheduler::Scheduler()
{
    setCategoryMask(getCategoryMask() | EventCategory::System);
    m_tasks.reallocate(1024);
}

Scheduler::~Scheduler()
{
    // Move the lists out before releasing: a dying task may call back into
    // this scheduler. The pointers are cleared first so tasks that outlive the
    // scheduler do not point at it.
    while (!m_tasks.empty() || !m_pendingAdditions.empty()) {
        array<TaskEntry> held = std::move(m_tasks);
        array<TaskEntry> added = std::move(m_pendingAdditions);
        for (array<TaskEntry>* list : {&held, &added}) {
            for (const TaskEntry& entry : *list)
                if (entry.task->m_scheduler == this)
                    entry.task->m_scheduler = nullptr;
            for (const TaskEntry& entry : *list)
                entry.task->release();
        }
    }
}

const MessageMap& Scheduler::getEventTable()
{
    static const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
        {UpdateEvent::kTypeId, eventHandler<&Scheduler::onUpdateEvent>},
    });
    return table;
}

void Scheduler::addTask(ScheduledTask* task)
{
    // A task attached here already has its entry; a second one would run it twice.
    if (!task || task->m_scheduler == this)
        return;
    // Its old scheduler drops its entry now rather than at its next sweep: the
    // task could otherwise come back there before that and get a second entry.
    if (task->m_scheduler)
        task->m_scheduler->removeTask(task);
    task->m_scheduler = this;

    // Removed earlier in this update: its entry is still in the list, so it
    // only needs to be kept from the sweep.
    const s32 removed = m_pendingRemovals.linearSearch(task);
    if (removed >= 0) {
        m_pendingRemovals[static_cast<u32>(removed)] = m_pendingRemovals.getLast();
        m_pendingRemovals.erase(m_pendingRemovals.size() - 1);
        return;
    }

    task->addReference();
    const TaskEntry entry{task, getClockMilliseconds()};
    if (m_updating)
        m_pendingAdditions.push_back(entry);
    else
        m_tasks.push_back(entry);
}

void Scheduler::removeTask(ScheduledTask* task)
{
    // Only a task attached here has an entry to drop: removing anything else
    // must neither detach it from another scheduler nor leave a pending
    // removal that would swallow a later addTask.
    if (!task || task->m_scheduler != this)
        return;
    task->m_scheduler = nullptr;

    if (m_updating) {
        m_pendingRemovals.push_back(task);
        return;
    }
    for (u32 i = 0; i < m_tasks.size(); ++i) {
        if (m_tasks[i].task == task) {
            releaseEntry(i);
            return;
        }
    }
}

void Scheduler::update(u32 elapsed)
{
    // A task may drop the last outside reference to this scheduler.
    addReference();
    m_updating = true;

    if (m_running) {
        m_clock += m_timeScale * static_cast<f32>(elapsed);
        const s32 now = getClockMilliseconds();
        // The list itself does not change here: additions and removals made by
        // the tasks wait in the pending arrays.
        for (u32 i = 0; i < m_tasks.size(); ++i) {
            ScheduledTask* task = m_tasks[i].task;
            if (task->m_scheduler != this)
                continue;
            const s64 lastRunTime = m_tasks[i].lastRunTime;
            if (static_cast<s64>(now) < lastRunTime + static_cast<s64>(task->m_period))
                continue;
            const bool keep = task->run(static_cast<u32>(static_cast<s64>(now) - lastRunTime));
            m_tasks[i].lastRunTime = now;
            // Detaching goes the way of removeTask, so that a task attached
            // again later in this update keeps its one entry.
            if (!keep)
                removeTask(task);
        }
    }

    // Entries whose task went elsewhere, or that nobody else holds, go; the
    // entry moved into a freed place is examined next.
    for (u32 i = 0; i < m_tasks.size();) {
        ScheduledTask* task = m_tasks[i].task;
        if (task->m_scheduler != this || task->getReferenceCount() == 1)
            releaseEntry(i);
        else
            ++i;
    }
    m_pendingRemovals.clear();

    // An addition detached again during the update goes too: kept, it would
    // stay behind as a second entry should the task be added once more.
    for (u32 i = 0; i < m_pendingAdditions.size(); ++i) {
        ScheduledTask* task = m_pendingAdditions[i].task;
        if (task->m_scheduler == this)
            m_tasks.push_back(m_pendingAdditions[i]);
        else
            task->release();
    }
    m_pendingAdditions.clear();

    m_updating = false;
    release();
}

bool Scheduler::onUpdateEvent(UpdateEvent* event)
{
    update(event->elapsed);
    return false;
}

s32 Scheduler::getClockMilliseconds() const
{
    // Truncation towards zero, kept inside the s32 range.
    if (std::isnan(m_clock))
        return 0;
    if (m_clock >= 2147483648.0f)
        return 2147483647;
    if (m_clock <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<s32>(m_clock);
}

void Scheduler::releaseEntry(u32 index)
{
    ScheduledTask* task = m_tasks[index].task;
    m_tasks[index] = m_tasks.getLast();
    m_tasks.erase(m_tasks.size() - 1);
    // Cleared first so that a dying task does not call back to remove itself.
    if (task->m_scheduler == this)
        task->m_scheduler = nullptr;
    task->release();
}

} // namespace qe
