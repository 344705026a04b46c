#pragma once

// The OS's recursive lock: its holder may lock again, and unlocks once per
// lock.

namespace qe::os {

class RecursiveMutex
{
public:
    RecursiveMutex();
    ~RecursiveMutex();
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock();
    void unlock();

private:
    struct Impl;
    Impl* m_impl;
};

} // namespace qe::os
