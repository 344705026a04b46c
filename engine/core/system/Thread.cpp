/*
 * Wraps a platform thread handle: start launches entry, which calls the virtual run on this
 * object. The stored priority maps to and from the platform's three levels.
 */
#include "engine/core/system/Thread.h"

#include "engine/core/system/Logger.h"

namespace qe {

namespace {

// Any value other than lowest or highest maps to normal, e.g. 7 becomes Normal.
os::ThreadPriority toOsPriority(s32 priority)
{
    if (priority == Thread::kPriorityLowest)
        return os::ThreadPriority::Lowest;
    if (priority == Thread::kPriorityHighest)
        return os::ThreadPriority::Highest;
    return os::ThreadPriority::Normal;
}

} // namespace

Thread::Thread(ThreadCallback callback, void* userData)
    : m_callback(callback), m_userData(userData)
{
}

Thread::~Thread()
{
    join();
}

s32 Thread::run()
{
    return m_callback ? m_callback(m_userData) : 0;
}

bool Thread::start()
{
    if (m_handle.isStarted())
        return false;
    // Cleared before the thread exists, so that it never sees a request left
    // over from an earlier run.
    m_stopRequested.store(false, std::memory_order_release);
    if (!m_handle.start(&Thread::entry, this)) {
        getLogger()->log("Failed to create thread.", LogLevel::ERR);
        return false;
    }
    // Best effort: a refused priority does not fail the start.
    m_handle.setPriority(toOsPriority(m_priority));
    return true;
}

void Thread::join()
{
    m_handle.join();
}

bool Thread::setPriority(s32 priority)
{
    m_priority = priority;
    if (!m_handle.isStarted())
        return false;
    return m_handle.setPriority(toOsPriority(priority));
}

s32 Thread::getAppliedPriority() const
{
    os::ThreadPriority priority;
    // Fails without a thread or when the OS cannot report one; both give -1.
    if (!m_handle.getPriority(priority))
        return -1;
    switch (priority) {
    case os::ThreadPriority::Lowest:
        return kPriorityLowest;
    case os::ThreadPriority::Highest:
        return kPriorityHighest;
    default:
        // Normal, and any other level the platform reports, reads back as kPriorityNormal.
        return kPriorityNormal;
    }
}

void Thread::entry(void* self)
{
    // run's result is discarded; self is the this that start passed.
    static_cast<Thread*>(self)->run();
}

} // namespace qe
