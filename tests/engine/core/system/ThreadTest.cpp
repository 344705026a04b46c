/*
 * Checks Thread's life cycle: run calls the callback on the current thread, start launches it on a
 * new one, and join, the destructor or the last release waits for it. A thread can be started
 * again only after it has been joined. Priority is stored before start and applied by it, a
 * subclass can replace run and poll the stop request, and ReferenceCounted is shared as a virtual
 * base. Gate holds a thread inside its callback until the test opens it.
 */
#include "engine/core/system/Thread.h"

#include "engine/core/system/Logger.h"
#include "engine/platform/OsClock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qe {
namespace {

// Runs until released, counting its runs.
struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<s32> runs{0};
};

s32 waitAtGate(void* user)
{
    auto* gate = static_cast<Gate*>(user);
    // Counted on entry so the test can tell how many times start actually ran the callback.
    gate->runs.fetch_add(1);
    // Polls rather than blocks, so the thread ends within about a millisecond of open being set.
    while (!gate->open)
        os::sleepMilliseconds(1);
    return 7;
}

s32 answer(void* user)
{
    *static_cast<s32*>(user) += 1;
    return 42;
}

TEST(Thread, RunCallsTheCallbackWithItsUserData)
{
    s32 calls = 0;
    Thread withCallback(&answer, &calls);
    // run calls the callback on this thread with the stored user pointer and returns its result.
    EXPECT_EQ(withCallback.run(), 42);
    EXPECT_EQ(calls, 1);

    Thread withoutCallback;
    // With no callback, run returns 0.
    EXPECT_EQ(withoutCallback.run(), 0);
}

TEST(Thread, StartRunsTheCallbackOnAnotherThread)
{
    s32 calls = 0;
    Thread thread(&answer, &calls);
    EXPECT_FALSE(thread.isStarted());
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.isStarted());
    thread.join();
    // join clears the started state.
    EXPECT_FALSE(thread.isStarted());
    EXPECT_EQ(calls, 1);
    thread.join(); // nothing left to join
}

TEST(Thread, StartingAStartedThreadIsRefused)
{
    Gate gate;
    Thread thread(&waitAtGate, &gate);
    ASSERT_TRUE(thread.start());
    // The gate keeps the first run inside waitAtGate, so the second start finds a live thread.
    EXPECT_FALSE(thread.start());
    gate.open = true;
    // Ended but not joined: the handle is still held.
    os::sleepMilliseconds(20);
    EXPECT_FALSE(thread.start());
    thread.join();
    // The two refused starts ran nothing.
    EXPECT_EQ(gate.runs, 1);

    // After a join it may run again.
    ASSERT_TRUE(thread.start());
    thread.join();
    EXPECT_EQ(gate.runs, 2);
}

struct Slow
{
    std::atomic<bool> finished{false};
};

s32 finishSlowly(void* user)
{
    os::sleepMilliseconds(50);
    static_cast<Slow*>(user)->finished = true;
    return 0;
}

TEST(Thread, DestructorJoins)
{
    Slow slow;
    {
        Thread thread(&finishSlowly, &slow);
        ASSERT_TRUE(thread.start());
    }
    // Leaving the block destroyed the thread, and the destructor waited out the 50 ms sleep.
    EXPECT_TRUE(slow.finished);

    Slow counted;
    auto* thread = new Thread(&finishSlowly, &counted);
    ASSERT_TRUE(thread->start());
    // This was the only reference, so release returns true, and by then the callback has finished.
    EXPECT_TRUE(thread->release());
    EXPECT_TRUE(counted.finished);
}

TEST(Thread, PriorityIsStoredBeforeStartAndAppliedByIt)
{
    Gate gate;
    Thread thread(&waitAtGate, &gate);
    EXPECT_EQ(thread.getPriority(), Thread::kPriorityNormal);
    // -1 before start: nothing has been applied to an OS thread yet.
    EXPECT_EQ(thread.getAppliedPriority(), -1);
    // Before start, setPriority returns false but still records the value for start to apply.
    EXPECT_FALSE(thread.setPriority(Thread::kPriorityLowest));
    EXPECT_EQ(thread.getPriority(), Thread::kPriorityLowest);

    ASSERT_TRUE(thread.start());
    EXPECT_EQ(thread.getAppliedPriority(), Thread::kPriorityLowest);
    // Lowering a priority is allowed everywhere; raising it may need privileges.
    EXPECT_TRUE(thread.setPriority(Thread::kPriorityLowest));
    // Result left unchecked, because raising may fail without privileges; the stored priority
    // changes either way.
    thread.setPriority(Thread::kPriorityHighest);
    EXPECT_EQ(thread.getPriority(), Thread::kPriorityHighest);
    gate.open = true;
    thread.join();
}

TEST(Thread, AThreadStartsAtNormalPriority)
{
    Gate gate;
    Thread thread(&waitAtGate, &gate);
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(thread.getAppliedPriority(), Thread::kPriorityNormal);
    gate.open = true;
    thread.join();
}

// A subclass with its own loop, stopped through the stop request.
class Worker : public Thread
{
public:
    // Joins here, before loops and the Worker part are destroyed, because the running loop uses
    // both.
    ~Worker() override { join(); }

    s32 run() override
    {
        // The stop flag is read on each pass, so requestStop ends the loop within about one sleep.
        while (!isStopRequested()) {
            loops.fetch_add(1);
            os::sleepMilliseconds(1);
        }
        return 0;
    }

    std::atomic<s32> loops{0};
};

TEST(Thread, OverriddenRunLoopsUntilAStopIsRequested)
{
    Worker worker;
    ASSERT_TRUE(worker.start());
    while (worker.loops < 3)
        os::sleepMilliseconds(1);
    worker.requestStop();
    worker.join();
    // The request stays set after join until the next start clears it.
    EXPECT_TRUE(worker.isStopRequested());

    // A new start clears the old request, so the loop runs again.
    const s32 before = worker.loops;
    ASSERT_TRUE(worker.start());
    while (worker.loops < before + 3)
        os::sleepMilliseconds(1);
    worker.requestStop();
    worker.join();
}

TEST(Thread, ReferenceCountedIsAVirtualBase)
{
    // A class combining Thread with another counted interface keeps one count.
    struct Listener : virtual ReferenceCounted
    {
    };
    // Both reaches ReferenceCounted through Thread and through Listener; because the base is
    // virtual, it exists only once.
    struct Both : Thread, Listener
    {
    };
    auto* both = new Both;
    Listener* asListener = both;
    Thread* asThread = both;
    asListener->addReference();
    // The new object starts at one reference, and the add through Listener makes two on the same
    // counter.
    EXPECT_EQ(asThread->getReferenceCount(), 2);
    EXPECT_FALSE(asThread->release());
    // The second release drops the count to zero and returns true.
    EXPECT_TRUE(asListener->release());
}

} // namespace
} // namespace qe
