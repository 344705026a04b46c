#pragma once

// A recursive lock of the operating system: the holder may lock it again and
// must unlock as often.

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
