/*
 * Starts one thread per ThreadHandle through _beginthreadex and waits for it in join. start
 * allocates an Impl holding the entry, its argument and the thread handle. The new thread reads
 * that Impl, so it lives until join has waited, closed the handle and deleted it, after which
 * start may be called again.
 */
#include "engine/platform/OsThread.h"

#include "engine/platform/win32/WindowsHeader.h"

#include <process.h>

namespace qe::os {

struct ThreadHandle::Impl
{
    HANDLE handle = nullptr;
    ThreadEntry entry = nullptr;
    void* userData = nullptr;

    // Started through the C run-time so that its per-thread state is set up.
    static unsigned __stdcall main(void* argument)
    {
        Impl* impl = static_cast<Impl*>(argument);
        impl->entry(impl->userData);
        return 0;
    }
};

bool ThreadHandle::start(ThreadEntry entry, void* userData)
{
    // A second start before join, or a null entry, is refused.
    if (m_impl || !entry)
        return false;
    Impl* impl = new Impl;
    impl->entry = entry;
    impl->userData = userData;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &Impl::main, impl, 0, nullptr);
    // When the thread could not be created, the Impl is freed at once, since no thread will read
    // it.
    if (handle == 0) {
        delete impl;
        return false;
    }
    impl->handle = reinterpret_cast<HANDLE>(handle);
    m_impl = impl;
    return true;
}

bool ThreadHandle::setPriority(ThreadPriority priority)
{
    if (!m_impl)
        return false;
    int value = THREAD_PRIORITY_NORMAL;
    if (priority == ThreadPriority::Lowest)
        value = THREAD_PRIORITY_LOWEST;
    else if (priority == ThreadPriority::Highest)
        value = THREAD_PRIORITY_HIGHEST;
    return SetThreadPriority(m_impl->handle, value) != 0;
}

bool ThreadHandle::getPriority(ThreadPriority& priority) const
{
    if (!m_impl)
        return false;
    const int value = GetThreadPriority(m_impl->handle);
    if (value == THREAD_PRIORITY_ERROR_RETURN)
        return false;
    // Windows levels other than these three map by which side of normal they fall on, e.g.
    // THREAD_PRIORITY_BELOW_NORMAL reads as Lowest.
    if (value < THREAD_PRIORITY_NORMAL)
        priority = ThreadPriority::Lowest;
    else if (value > THREAD_PRIORITY_NORMAL)
        priority = ThreadPriority::Highest;
    else
        priority = ThreadPriority::Normal;
    return true;
}

void ThreadHandle::join()
{
    if (!m_impl)
        return;
    WaitForSingleObject(m_impl->handle, INFINITE);
    CloseHandle(m_impl->handle);
    delete m_impl;
    m_impl = nullptr;
}

} // namespace qe::os
