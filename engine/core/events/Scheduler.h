#pragma once

// Periodic work driven by update events. Each scheduler keeps its own scaled
// clock, which stops while it is paused, and runs a task once its period has
// passed on that clock. A task belongs to one scheduler at most.
//
// The scheduler holds a reference per task and lets go of a task nobody else
// holds at the end of an update. Tasks may add and remove tasks, themselves
// included, while they run; the list changes when the update ends.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"

namespace qe {

class Scheduler;

// Mix-in for objects that do periodic work.
class ScheduledTask : public virtual ReferenceCounted
{
public:
    ScheduledTask() = default;
    explicit ScheduledTask(u32 period) : m_period(period) {}
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;

    // Leaves its scheduler.
    ~ScheduledTask() override;

    // One step of work; elapsed is the scheduler time since the last run (or
    // since the task was attached) and may exceed the period. False detaches.
    virtual bool run(u32 elapsed) = 0;

    // Moves the task to scheduler (null: detach); nothing when it is there already.
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return m_scheduler; }

    // Minimum scheduler milliseconds between two runs.
    u32 getPeriod() const { return m_period; }
    void setPeriod(u32 period) { m_period = period; }

private:
    friend class Scheduler;

    u32 m_period = 0;
    Scheduler* m_scheduler = nullptr; // written only by the scheduler
};

class Scheduler : public IEventListener
{
public:
    // Running, time scale 1, accepting System events.
    Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Detaches and releases every task still held.
    ~Scheduler() override;

    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    // Takes a reference to task, moving it from any other scheduler. Null and
    // tasks already here are ignored; a task removed earlier in this update
    // keeps its entry and its last run time.
    virtual void addTask(ScheduledTask* task);

    // Detaches a task of this scheduler, releasing it now or, during an
    // update, when the update ends.
    virtual void removeTask(ScheduledTask* task);

    virtual void setRunning(bool running) { m_running = running; }
    virtual bool isRunning() const { return m_running; }

    virtual void setTimeScale(f32 scale) { m_timeScale = scale; }
    virtual f32 getTimeScale() const { return m_timeScale; }

    // While running, advances the clock by scale * elapsed and runs the tasks
    // that are due; then applies the removals and additions made meanwhile.
    virtual void update(u32 elapsed);

    // Answers false: every receiver needs the update event.
    virtual bool onUpdateEvent(UpdateEvent* event);

    static const MessageMap& getEventTable();

    // Scheduler milliseconds.
    f32 getClock() const { return m_clock; }

    bool isUpdating() const { return m_updating; }

    // Tasks held, detached ones not yet dropped included; additions pending
    // during an update are not counted.
    u32 getTaskCount() const { return m_tasks.size(); }

private:
    struct TaskEntry
    {
        ScheduledTask* task;
        s32 lastRunTime;
    };

    // The clock in whole milliseconds.
    s32 getClockMilliseconds() const;

    // Drops the entry at index (its place taken by the last entry) and its reference.
    void releaseEntry(u32 index);

    bool m_running = true;
    f32 m_timeScale = 1.0f;
    bool m_updating = false;
    array<TaskEntry> m_tasks;
    array<TaskEntry> m_pendingAdditions;
    array<ScheduledTask*> m_pendingRemovals;
    f32 m_clock = 0.0f;
};

} // namespace qe
