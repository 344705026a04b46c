/*
 * Tests Scheduler and ScheduledTask. Tasks are reference counted: addTask makes the scheduler take
 * a reference, which it drops when the task is removed or finishes, or when that reference is the
 * only one left. update advances a clock scaled by the time scale and runs each task whose period
 * has passed since its last run, passing the whole time elapsed since then. Many tests change the
 * task list from inside run or a destructor. They check that additions wait until the update ends,
 * that removals take effect at once but release later, and that a task always ends up with exactly
 * one entry. TestTask records every elapsed value and offers hooks for run and destruction.
 */
#include "engine/core/events/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qe {
namespace {

using Log = std::vector<std::string>;

// Text and number joined by appending (GCC 12 warns falsely on "text" + std::string at -O3).
std::string numbered(const std::string& text, u64 number)
{
    std::string joined = text;
    joined += std::to_string(number);
    return joined;
}

// Logs "name:elapsed" on every run; onRun runs inside run.
class TestTask : public ScheduledTask
{
public:
    // Both hooks are optional: log receives "name:elapsed" lines and deaths counts destructions.
    TestTask(std::string name, u32 period, Log* log = nullptr, int* deaths = nullptr)
        : ScheduledTask(period), name(std::move(name)), log(log), deaths(deaths)
    {
    }

    // onDestroy lets a test act from inside the destructor; the paused-scheduler test uses it to
    // add another task.
    ~TestTask() override
    {
        if (deaths)
            ++*deaths;
        if (onDestroy)
            onDestroy();
    }

    bool run(u32 elapsed) override
    {
        runs.push_back(elapsed);
        if (log)
            log->push_back(numbered(name + ":", elapsed));
        if (onRun)
            onRun();
        // Returning false makes the scheduler drop the task after this run.
        return result;
    }

    std::string name;
    Log* log;
    int* deaths;
    std::vector<u32> runs;
    bool result = true;
    std::function<void()> onRun;
    std::function<void()> onDestroy;
};

TEST(Scheduler, StartsRunningWithRoomForTasksAndTheSystemCategory)
{
    // A new scheduler is running, with scale 1 and clock 0. It carries the System category, so
    // UpdateEvents reach it.
    Scheduler scheduler;
    EXPECT_TRUE(scheduler.isRunning());
    EXPECT_EQ(scheduler.getTimeScale(), 1.0f);
    EXPECT_EQ(scheduler.getClock(), 0.0f);
    EXPECT_NE(scheduler.getCategoryMask() & EventCategory::System, 0u);
    EXPECT_EQ(scheduler.getTaskCount(), 0u);
}

TEST(Scheduler, FirstRunComesAPeriodAfterAddingWithTheWholeClockTime)
{
    Scheduler scheduler;
    auto* task = new TestTask("t", 30);
    // addTask sets the task's scheduler and takes one reference, giving 2 together with the test's
    // own.
    scheduler.addTask(task);
    EXPECT_EQ(task->getScheduler(), &scheduler);
    EXPECT_EQ(task->getReferenceCount(), 2);

    // The task is added at clock 0 with period 30. At 10 and 25 it is not due. At 32 it runs and
    // is passed the full 32, not 30.
    scheduler.update(10);
    scheduler.update(15);
    EXPECT_TRUE(task->runs.empty());
    scheduler.update(7); // clock 32
    EXPECT_EQ(task->runs, (std::vector<u32>{32}));
    // The next period counts from that run.
    scheduler.update(29); // 61
    EXPECT_EQ(task->runs.size(), 1u);
    // The last run was at 32, so the task is due again at 62: not at 61, but at 66, where it is
    // passed 66 - 32 = 34.
    scheduler.update(5); // 66
    EXPECT_EQ(task->runs, (std::vector<u32>{32, 34}));
    task->release();
}

TEST(Scheduler, TimeScaleScalesTheClockAndNowIsTruncated)
{
    Scheduler scheduler;
    // The clock advances by elapsed times scale: 20 at 0.5 gives 10.
    scheduler.setTimeScale(0.5f);
    EXPECT_EQ(scheduler.getTimeScale(), 0.5f);
    scheduler.update(20);
    EXPECT_EQ(scheduler.getClock(), 10.0f);

    auto* task = new TestTask("t", 5);
    scheduler.addTask(task); // last run 10
    scheduler.update(9);     // 14.5
    EXPECT_TRUE(task->runs.empty());
    // 15 - 10 = 5 equals the period, so the task runs.
    scheduler.update(1); // 15.0
    EXPECT_EQ(task->runs, (std::vector<u32>{5}));
    // The elapsed value is 20 - 15 = 5 after truncation, not 5.5.
    scheduler.update(11); // 20.5 -> 20
    EXPECT_EQ(task->runs, (std::vector<u32>{5, 5}));
    task->release();
}

TEST(Scheduler, RunReturningFalseDetachesAndReleasesAtTheEndOfThatUpdate)
{
    Scheduler scheduler;
    int deaths = 0;
    auto* kept = new TestTask("kept", 0);
    auto* dropped = new TestTask("dropped", 0, nullptr, &deaths);
    dropped->result = false;
    scheduler.addTask(dropped);
    scheduler.addTask(kept);
    // An extra reference keeps kept alive after the scheduler drops it at the second update. The
    // two releases at the end balance it.
    kept->addReference();
    dropped->release(); // held only by the scheduler from now on

    // Still alive while the rest of the update goes on.
    kept->onRun = [&] {
        // dropped was added first, so it ran first and returned false. It is detached at once, but
        // its last reference is released only after the update's other tasks have run.
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(dropped->getScheduler(), nullptr);
    };
    scheduler.update(1);
    kept->onRun = nullptr;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(scheduler.getTaskCount(), 1u);

    kept->result = false;
    scheduler.update(1);
    EXPECT_EQ(kept->getScheduler(), nullptr);
    // Once detached, kept is back to the test's two references.
    EXPECT_EQ(kept->getReferenceCount(), 2);
    EXPECT_EQ(scheduler.getTaskCount(), 0u);
    scheduler.update(1);
    // A detached task no longer runs.
    EXPECT_EQ(kept->runs.size(), 2u);
    kept->release();
    kept->release();
}

TEST(Scheduler, TaskHeldOnlyByTheSchedulerIsReleasedAtTheNextUpdate)
{
    // Whether the scheduler is running or paused, an update releases a task held only by the
    // scheduler, even one not yet due with period 1000.
    for (bool running : {true, false}) {
        SCOPED_TRACE(running);
        Scheduler scheduler;
        scheduler.setRunning(running);
        int deaths = 0;
        auto* task = new TestTask("t", 1000, nullptr, &deaths);
        scheduler.addTask(task);
        task->release();
        EXPECT_EQ(deaths, 0);
        scheduler.update(10);
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(scheduler.getTaskCount(), 0u);
    }
}

TEST(Scheduler, RemovedAndAddedAgainInOneUpdateKeepsItsLastRunTime)
{
    Scheduler scheduler;
    auto* task = new TestTask("t", 100);
    scheduler.addTask(task);
    // The task runs at clock 100, so its last run is 100.
    scheduler.update(100); // runs, last run 100
    ASSERT_EQ(task->runs.size(), 1u);

    auto* mover = new TestTask("mover", 0);
    scheduler.addTask(mover);
    mover->onRun = [&] {
        // The remove and re-add happen within one update, from inside the mover's run.
        scheduler.removeTask(task);
        EXPECT_EQ(task->getScheduler(), nullptr);
        scheduler.addTask(task);
        mover->onRun = nullptr;
    };
    scheduler.update(50); // 150: the task is not due
    EXPECT_EQ(task->getScheduler(), &scheduler);
    EXPECT_EQ(task->getReferenceCount(), 2);
    // There is still one entry and one scheduler reference, so re-adding took no second reference.
    EXPECT_EQ(scheduler.getTaskCount(), 2u);

    scheduler.update(50); // 200: due from the old last run (a new entry would wait until 250)
    EXPECT_EQ(task->runs, (std::vector<u32>{100, 100}));
    task->release();
    mover->release();
}

TEST(Scheduler, TasksAddedDuringAnUpdateRunFromTheNextOne)
{
    Scheduler scheduler;
    Log log;
    // Both tasks are created before the clock reaches 10, but they are attached after that, so
    // their time counts from 10.
    auto* adder = new TestTask("adder", 0, &log);
    auto* added = new TestTask("added", 0, &log);
    scheduler.update(10);
    scheduler.addTask(adder);
    adder->onRun = [&] {
        scheduler.addTask(added);
        EXPECT_EQ(added->getScheduler(), &scheduler);
        EXPECT_EQ(scheduler.getTaskCount(), 1u); // pending until the update ends
        adder->onRun = nullptr;
    };
    // added is still pending, so only adder runs, and it is passed 15 - 10 = 5.
    scheduler.update(5);
    EXPECT_EQ(log, (Log{"adder:5"}));
    EXPECT_EQ(scheduler.getTaskCount(), 2u);
    EXPECT_EQ(added->getReferenceCount(), 2);

    log.clear();
    scheduler.update(3);
    EXPECT_EQ(log, (Log{"adder:3", "added:3"})); // added at clock 15, now 18
    adder->release();
    added->release();
}

TEST(Scheduler, TaskRemovedDuringAnUpdateDoesNotRunAndIsReleasedAtItsEnd)
{
    Scheduler scheduler;
    Log log;
    auto* remover = new TestTask("remover", 0, &log);
    auto* removed = new TestTask("removed", 0, &log);
    scheduler.addTask(remover);
    scheduler.addTask(removed);
    remover->onRun = [&] {
        scheduler.removeTask(removed);
        EXPECT_EQ(removed->getReferenceCount(), 2); // released only at the end
    };
    scheduler.update(1);
    // removed comes later in the list and was removed before its turn, so it never runs.
    EXPECT_EQ(log, (Log{"remover:1"}));
    EXPECT_EQ(removed->getScheduler(), nullptr);
    // The scheduler's reference is dropped when the update ends.
    EXPECT_EQ(removed->getReferenceCount(), 1);
    EXPECT_EQ(scheduler.getTaskCount(), 1u);
    remover->release();
    removed->release();
}

TEST(Scheduler, TaskRemovingItselfStopsAfterThisRun)
{
    Scheduler scheduler;
    auto* task = new TestTask("t", 0);
    scheduler.addTask(task);
    // setScheduler(nullptr) called from inside the task's own run detaches it just as removeTask
    // would.
    task->onRun = [&] { task->setScheduler(nullptr); };
    scheduler.update(1);
    scheduler.update(1);
    EXPECT_EQ(task->runs.size(), 1u);
    // The scheduler's reference is gone, leaving only the test's.
    EXPECT_EQ(task->getReferenceCount(), 1);
    task->release();
}

TEST(Scheduler, SweepMovesTheLastEntryIntoTheFreedPlaceAndExaminesItNext)
{
    struct Case
    {
        const char* name;
        std::vector<int> dropped; // indices of tasks held only by the scheduler
        Log order;                // run order of the survivors afterwards
    };
    // Four tasks t0 to t3 are added in order, and a paused update sweeps out those held only by
    // the scheduler. Each freed slot takes the last entry, which is examined next. In "middle", t1
    // is freed and t3 moves into slot 1, giving t0, t3, t2. In "first and last two", t3, then t2,
    // then t1 move into slot 0; the first two of them are freed and t1 stays.
    const Case cases[] = {
        {"middle", {1}, {"t0:1", "t3:1", "t2:1"}},
        {"middle and last", {1, 3}, {"t0:1", "t2:1"}},
        {"first and last two", {0, 2, 3}, {"t1:1"}},
        {"last", {3}, {"t0:1", "t1:1", "t2:1"}},
        {"all", {0, 1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        Log log;
        int deaths = 0;
        std::vector<TestTask*> tasks;
        for (int i = 0; i < 4; ++i) {
            tasks.push_back(new TestTask(numbered("t", static_cast<u64>(i)), 0, &log, &deaths));
            scheduler.addTask(tasks.back());
        }
        // Pausing means the sweeping update runs nothing, so the log holds only the later run.
        scheduler.setRunning(false);
        // Releasing the test's reference leaves the scheduler as the only holder.
        for (int index : c.dropped)
            tasks[static_cast<size_t>(index)]->release();
        scheduler.update(1);
        EXPECT_EQ(deaths, static_cast<int>(c.dropped.size()));
        EXPECT_EQ(scheduler.getTaskCount(), 4u - c.dropped.size());

        scheduler.setRunning(true);
        scheduler.update(1);
        EXPECT_EQ(log, c.order);
        // Only the survivors are released here; the dropped tasks are already destroyed.
        for (size_t i = 0; i < tasks.size(); ++i)
            if (std::find(c.dropped.begin(), c.dropped.end(), static_cast<int>(i)) == c.dropped.end())
                tasks[i]->release();
    }
}

TEST(Scheduler, PausedSchedulerNeitherAdvancesNorRunsButSweepsAndAdds)
{
    Scheduler scheduler;
    scheduler.update(10);
    auto* task = new TestTask("t", 0);
    scheduler.addTask(task);
    scheduler.setRunning(false);
    EXPECT_FALSE(scheduler.isRunning());

    // A task released during the paused update's sweep attaches another on its way out.
    auto* successor = new TestTask("successor", 0);
    auto* dying = new TestTask("dying", 0);
    // The destructor runs during the paused update's sweep, while isUpdating is true. The task it
    // adds is still attached and counted after the update.
    dying->onDestroy = [&] {
        EXPECT_TRUE(scheduler.isUpdating());
        scheduler.addTask(successor);
    };
    scheduler.addTask(dying);
    dying->release();

    scheduler.update(100);
    // While paused, the clock stays at 10 despite the update of 100.
    EXPECT_EQ(scheduler.getClock(), 10.0f);
    EXPECT_TRUE(task->runs.empty());
    EXPECT_EQ(successor->getScheduler(), &scheduler);
    EXPECT_EQ(scheduler.getTaskCount(), 2u);

    scheduler.setRunning(true);
    scheduler.update(4);
    EXPECT_EQ(task->runs, (std::vector<u32>{4}));    // paused time does not count
    EXPECT_EQ(successor->runs, (std::vector<u32>{4})); // attached at clock 10
    task->release();
    successor->release();
}

TEST(Scheduler, UpdateEventReachesUpdateAndGoesOn)
{
    Scheduler scheduler;
    auto* task = new TestTask("t", 0);
    scheduler.addTask(task);
    UpdateEvent update(20);
    // An UpdateEvent advances the clock by its elapsed time and runs the due tasks. onEvent
    // returns false, so other receivers still get the event. dispatch with the Broadcast route
    // does the same.
    EXPECT_FALSE(scheduler.onEvent(&update));
    EXPECT_EQ(scheduler.getClock(), 20.0f);
    EXPECT_FALSE(scheduler.dispatch(EventRoute::Broadcast, &update));
    EXPECT_EQ(scheduler.getClock(), 40.0f);
    EXPECT_EQ(task->runs, (std::vector<u32>{20, 20}));

    RenderEvent render;
    EXPECT_FALSE(scheduler.onEvent(&render));
    EXPECT_EQ(scheduler.getClock(), 40.0f);
    // The table holds a single entry, which handles UpdateEvent; a RenderEvent changes nothing.
    EXPECT_EQ(Scheduler::getEventTable().size(), 1u);
    task->release();
}

TEST(ScheduledTask, SetSchedulerMovesTheTaskBetweenSchedulers)
{
    Scheduler first;
    Scheduler second;
    auto* task = new TestTask("t", 0);
    task->setScheduler(&first);
    task->setScheduler(&first); // already there: one entry
    EXPECT_EQ(first.getTaskCount(), 1u);
    EXPECT_EQ(task->getReferenceCount(), 2);

    // Moving the task takes its entry and reference from first and gives them to second, so the
    // count stays 2.
    task->setScheduler(&second);
    EXPECT_EQ(task->getScheduler(), &second);
    EXPECT_EQ(first.getTaskCount(), 0u);
    EXPECT_EQ(second.getTaskCount(), 1u);
    EXPECT_EQ(task->getReferenceCount(), 2);
    // Only second runs the task.
    first.update(5);
    second.update(5);
    EXPECT_EQ(task->runs, (std::vector<u32>{5}));

    task->setScheduler(nullptr);
    EXPECT_EQ(second.getTaskCount(), 0u);
    EXPECT_EQ(task->getReferenceCount(), 1);
    task->release();
}

TEST(ScheduledTask, MovedAwayDuringAnUpdateRunsOnlyOnItsNewScheduler)
{
    Scheduler first;
    Scheduler second;
    auto* mover = new TestTask("mover", 0);
    auto* task = new TestTask("t", 0);
    first.addTask(mover);
    first.addTask(task);
    // The task is moved during first's update, before its turn. It does not run there, first keeps
    // only the mover, and the reference count of 2 is the test's plus second's.
    mover->onRun = [&] { task->setScheduler(&second); };
    first.update(5);
    EXPECT_TRUE(task->runs.empty());
    EXPECT_EQ(task->getScheduler(), &second);
    EXPECT_EQ(first.getTaskCount(), 1u);
    EXPECT_EQ(task->getReferenceCount(), 2);
    mover->release();
    task->release();
}

TEST(ScheduledTask, DestructionDetachesFromTheScheduler)
{
    Scheduler scheduler;
    {
        // This task lives on the stack and is never released; its destructor detaches it, so the
        // count drops to 0.
        TestTask task("t", 0);
        scheduler.addTask(&task);
        EXPECT_EQ(scheduler.getTaskCount(), 1u);
    }
    EXPECT_EQ(scheduler.getTaskCount(), 0u);
}

TEST(Scheduler, DestructionReleasesTasksAndForgetsItself)
{
    auto* scheduler = new Scheduler;
    int deaths = 0;
    auto* kept = new TestTask("kept", 0);
    auto* owned = new TestTask("owned", 0, nullptr, &deaths);
    scheduler->addTask(kept);
    scheduler->addTask(owned);
    owned->release();
    // Releasing the scheduler's last reference destroys it. owned dies, and kept is detached with
    // its count back to 1.
    scheduler->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getScheduler(), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept->release();
}

TEST(Scheduler, AddingTwiceOrRemovingAForeignTaskChangesNothing)
{
    Scheduler scheduler;
    Scheduler other;
    auto* task = new TestTask("t", 0);
    scheduler.addTask(task);
    // A duplicate add and a null add are both ignored.
    scheduler.addTask(task);
    scheduler.addTask(nullptr);
    EXPECT_EQ(scheduler.getTaskCount(), 1u);
    EXPECT_EQ(task->getReferenceCount(), 2);

    // Removal by a scheduler that does not hold the task, or of null, leaves the task attached.
    other.removeTask(task);
    other.removeTask(nullptr);
    EXPECT_EQ(task->getScheduler(), &scheduler);
    scheduler.update(3);
    EXPECT_EQ(task->runs, (std::vector<u32>{3}));
    task->release();
}

TEST(Scheduler, TaskFinishedAndRestartedInOneUpdateRunsOncePerUpdate)
{
    Scheduler scheduler;
    auto* task = new TestTask("t", 0);
    auto* restarter = new TestTask("restarter", 0);
    scheduler.addTask(task);
    scheduler.addTask(restarter);
    task->result = false;
    // task ran first in this update and returned false, then restarter adds it back within the
    // same update. The result is one entry and a reference count of 2, and afterwards the task
    // runs once per update.
    restarter->onRun = [&] {
        scheduler.addTask(task);
        restarter->onRun = nullptr;
    };
    scheduler.update(5);
    EXPECT_EQ(task->getScheduler(), &scheduler);
    EXPECT_EQ(scheduler.getTaskCount(), 2u);
    EXPECT_EQ(task->getReferenceCount(), 2);

    task->result = true;
    scheduler.update(7);
    EXPECT_EQ(task->runs, (std::vector<u32>{5, 7}));
    task->release();
    restarter->release();
}

TEST(Scheduler, RemovedTaskThatWasNeverAttachedCanStillBeAddedDuringAnUpdate)
{
    Scheduler scheduler;
    auto* adder = new TestTask("adder", 0);
    auto* task = new TestTask("t", 0);
    scheduler.addTask(adder);
    adder->onRun = [&] {
        // The task was never attached, so the remove does nothing. The add during the update is
        // pending, and the task runs once in the next update.
        scheduler.removeTask(task);
        scheduler.addTask(task);
        adder->onRun = nullptr;
    };
    scheduler.update(1);
    EXPECT_EQ(scheduler.getTaskCount(), 2u);
    scheduler.update(1);
    EXPECT_EQ(task->runs, (std::vector<u32>{1}));
    adder->release();
    task->release();
}

// Ways a task can be detached while an entry for it still waits: attaching
// it again later must leave one entry, so it runs once per update.
TEST(Scheduler, TaskDetachedWhileAnEntryWaitsIsAttachedOnceWhenAddedAgain)
{
    struct Case
    {
        const char* name;
        // Detaches task from scheduler while an entry for it is still pending.
        void (*detach)(Scheduler& scheduler, Scheduler& other, TestTask* task, TestTask* helper);
    };
    const Case cases[] = {
        {"added and removed during one update",
         [](Scheduler& scheduler, Scheduler&, TestTask* task, TestTask* helper) {
             helper->onRun = [&scheduler, task, helper] {
                 scheduler.addTask(task);
                 scheduler.removeTask(task);
                 helper->onRun = nullptr;
             };
             scheduler.update(1);
         }},
        {"added during an update, then moved by another scheduler's addTask",
         [](Scheduler& scheduler, Scheduler& other, TestTask* task, TestTask* helper) {
             helper->onRun = [&scheduler, &other, task, helper] {
                 scheduler.addTask(task);
                 other.addTask(task);
                 helper->onRun = nullptr;
             };
             scheduler.update(1);
             // The task is detached from other as well, so it belongs to no scheduler when the
             // shared checks begin.
             other.removeTask(task);
         }},
        {"moved by another scheduler's addTask",
         [](Scheduler& scheduler, Scheduler& other, TestTask* task, TestTask*) {
             scheduler.addTask(task);
             other.addTask(task);
             EXPECT_EQ(scheduler.getTaskCount(), 1u); // the helper only
             other.removeTask(task);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler scheduler;
        Scheduler other;
        auto* helper = new TestTask("helper", 0);
        auto* task = new TestTask("t", 0);
        scheduler.addTask(helper);
        // Each case must leave the task detached. Adding it again must produce one entry: it runs
        // with 4 and then 2, once each, with one scheduler reference, and other stays empty.
        c.detach(scheduler, other, task, helper);
        EXPECT_EQ(task->getScheduler(), nullptr);

        scheduler.addTask(task);
        scheduler.update(4);
        scheduler.update(2);
        EXPECT_EQ(task->runs, (std::vector<u32>{4, 2}));
        EXPECT_EQ(scheduler.getTaskCount(), 2u);
        EXPECT_EQ(task->getReferenceCount(), 2);
        EXPECT_EQ(other.getTaskCount(), 0u);
        helper->release();
        task->release();
    }
}

} // namespace
} // namespace qe
