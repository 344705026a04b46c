#pragma once

// Periodic work. A ScheduledTask is attached to at most one Scheduler, which
// runs it from the device's update event whenever the scheduler's own clock
// has advanced by the task's period since its last run. The scheduler's clock
// is scaled by its time scale and stands still while the scheduler is not
// running, so pausing a scheduler freezes everything attached to it.
//
// The scheduler holds one reference per attached task. A task whose only
// remaining holder is the scheduler, or that was detached, is released at the
// end of the next update. Tasks may attach and detach tasks (themselves too)
// from inside run: such changes take effect at the end of the update, and a
// task added during an update runs no earlier than the next one.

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

    // Detaches the task from its scheduler.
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

    // Attaches task and takes a reference to it; null is ignored, and so is a
    // task attached here already. A task attached to another scheduler is
    // removed from it first. A task detached earlier in the current update
    // keeps its place and its last run time.
    virtual void addTask(ScheduledTask* task);

    // Detaches task when it is attached here; its reference goes at once, or
    // at the end of the update when one is in progress.
    virtual void removeTask(ScheduledTask* task);

    virtual void setRunning(bool running) { m_running = running; }
    virtual bool isRunning() const { return m_running; }

    virtual void setTimeScale(f32 scale) { m_timeScale = scale; }
    virtual f32 getTimeScale() const { return m_timeScale; }

    // Advances the clock by scale * elapsed and runs the tasks that are due
    // (both only while running), then drops detached tasks and attaches the
    // tasks added meanwhile.
    virtual void update(u32 elapsed);

    // Updates by the event's step; answers false so the update event goes on
    // to the other receivers.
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
