#pragma once

// Threads of the operating system.

#include "engine/core/base/Types.h"

namespace qe::os {

using ThreadEntry = void (*)(void* userData);

// Priorities as the engine names them; best effort where the OS has no such notion.
enum class ThreadPriority
{
    Normal,
    Lowest,
    Highest,
};

class ThreadHandle
{
public:
    ThreadHandle() = default;
    ~ThreadHandle() { join(); } // joins a thread that is still running
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    // Starts entry(userData) on a new thread at once; false when a thread is
    // already held or the OS refuses.
    bool start(ThreadEntry entry, void* userData);
    bool isStarted() const { return m_impl != nullptr; }
    // False when there is no thread or the OS refuses the change (raising a
    // priority usually needs privileges outside Windows).
    bool setPriority(ThreadPriority priority);
    // The priority the OS reports for the thread; false when there is none.
    bool getPriority(ThreadPriority& priority) const;
    // Waits without a time-out and forgets the thread.
    void join();

private:
    struct Impl;
    Impl* m_impl = nullptr;
};

} // namespace qe::os
