/*
 * Checks that Mutex is recursive and excludes other threads, using Thread to contend for it and
 * the OS sleep to give the other thread time. A LockAttempt or SharedCounter is passed as the
 * thread's user pointer and read back after join.
 */
#include "engine/core/system/Mutex.h"

#include "engine/core/system/Thread.h"
#include "engine/platform/OsClock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qe {
namespace {

// Shared between the test and the locking thread; acquired is atomic because one thread writes it
// while the other polls it.
struct LockAttempt
{
    Mutex* mutex;
    std::atomic<bool> acquired{false};
};

s32 lockOnce(void* user)
{
    auto* attempt = static_cast<LockAttempt*>(user);
    // Blocks until the test's thread has undone every one of its locks.
    MutexLock guard(*attempt->mutex);
    attempt->acquired = true;
    return 0;
}

TEST(Mutex, OneThreadMayLockItAgainAndMustUnlockAsOften)
{
    Mutex mutex;
    mutex.lock();
    mutex.lock();
    {
        MutexLock guard(mutex);
    }
    mutex.unlock();

    // Still held once: another thread must wait.
    LockAttempt attempt{&mutex};
    Thread other(&lockOnce, &attempt);
    ASSERT_TRUE(other.start());
    // Five polls two milliseconds apart give the other thread time to take the lock if the hold
    // count had already reached zero.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(attempt.acquired);
        os::sleepMilliseconds(2);
    }
    // Undoes the last of the two lock calls; only now can lockOnce get in.
    mutex.unlock();
    other.join();
    EXPECT_TRUE(attempt.acquired);
}

struct SharedCounter
{
    Mutex mutex;
    s32 value = 0; // plain on purpose: only the lock keeps the increments whole
};

constexpr s32 kIncrements = 100000;

s32 incrementMany(void* user)
{
    auto* counter = static_cast<SharedCounter*>(user);
    for (s32 i = 0; i < kIncrements; ++i) {
        MutexLock guard(counter->mutex);
        ++counter->value;
    }
    return 0;
}

TEST(Mutex, TwoThreadsIncrementUnderTheLock)
{
    SharedCounter counter;
    Thread first(&incrementMany, &counter);
    Thread second(&incrementMany, &counter);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    first.join();
    second.join();
    // Each thread adds kIncrements, so any lost increment shows as a total under 200000.
    EXPECT_EQ(counter.value, 2 * kIncrements);
}

TEST(Mutex, SingletonLockIsOneObject)
{
    Mutex& lock = getSingletonLock();
    EXPECT_EQ(&getSingletonLock(), &lock);
    MutexLock guard(lock);
    // The same thread takes the lock a second time; a non-recursive lock would block here forever.
    MutexLock again(getSingletonLock()); // recursive, like every Mutex
}

} // namespace
} // namespace qe
