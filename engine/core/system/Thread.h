#pragma once

// An OS thread that starts idle: start runs it, join or the destructor waits
// for it. Give it a callback, or derive and override run.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/platform/OsThread.h"

#include <atomic>

namespace qe {

using ThreadCallback = s32 (*)(void* userData);

class Thread : public virtual ReferenceCounted
{
public:
    // Values of setPriority; any value other than these two means normal.
    static constexpr s32 kPriorityNormal = 0;
    static constexpr s32 kPriorityLowest = 1;
    static constexpr s32 kPriorityHighest = 2;

    explicit Thread(ThreadCallback callback = nullptr, void* userData = nullptr);
    // Joins. A subclass that overrides run must join in its own destructor:
    // by the time this one runs, the subclass part is gone.
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The callback's result, or 0 without a callback.
    virtual s32 run();

    // Starts run on a new thread and applies the stored priority. False when
    // a thread is already held (started and not yet joined), or when the OS
    // refuses ("Failed to create thread." is logged at ERR).
    bool start();

    // Blocks until the thread ends, then drops it; does nothing when none runs.
    void join();

    bool isStarted() const { return m_handle.isStarted(); }

    // Stores the priority; with a thread, applies it and answers whether the
    // OS agreed. Without a thread only stores it (start applies it) and
    // returns false.
    bool setPriority(s32 priority);
    s32 getPriority() const { return m_priority; }

    // The thread's priority as the OS reports it (kPriorityLowest,
    // kPriorityHighest or kPriorityNormal); -1 without a thread or when the
    // OS cannot tell (on Linux, once the thread has ended).
    s32 getAppliedPriority() const;

    // A request for run loops to poll: set by requestStop, cleared by start.
    void requestStop() { m_stopRequested.store(true, std::memory_order_release); }
    bool isStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }

private:
    static void entry(void* self);

    os::ThreadHandle m_handle;
    ThreadCallback m_callback;
    void* m_userData;
    std::atomic<bool> m_stopRequested{false};
    s32 m_priority = kPriorityNormal;
};

} // namespace qe
