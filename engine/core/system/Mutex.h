#pragma once

// A recursive lock, its scoped guard, and the one lock singletons are made
// under.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/platform/OsMutex.h"

namespace qe {

// Recursive: the owner may lock again, and unlocks once per lock.
class Mutex : public ReferenceCounted
{
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();

private:
    os::RecursiveMutex m_lock;
};

// Holds a Mutex locked for the guard's lifetime.
class MutexLock
{
public:
    explicit MutexLock(Mutex& mutex);
    ~MutexLock();
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};

// The global singleton lock: created on first use, destroyed at process exit.
// It is a static object: never release it.
Mutex& getSingletonLock();

} // namespace qe
