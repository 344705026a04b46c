#include "engine/platform/OsThread.h"

#include <cerrno>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Linux threads under the normal scheduler have no priorities, only nice
// values, which are per thread and addressed by kernel thread id. Lowest and
// highest are a few nice steps either side of the value the thread started
// with; raising a thread above that needs privileges, so it is usually refused.

namespace qe::os {

namespace {

constexpr int kNiceStep = 5;
constexpr int kNiceMin = -20;
constexpr int kNiceMax = 19;

int clampNice(int nice)
{
    return nice < kNiceMin ? kNiceMin : (nice > kNiceMax ? kNiceMax : nice);
}

} // namespace

struct ThreadHandle::Impl
{
    pthread_t thread{};
    ThreadEntry entry = nullptr;
    void* userData = nullptr;

    // Guards the fields below, which the new thread fills in as it starts and
    // marks when it ends (its kernel id may be reused after that).
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t known = PTHREAD_COND_INITIALIZER;
    pid_t threadId = 0;
    int baseNice = 0;
    bool ended = false;

    // Locks and waits until the thread has said who it is; false (and
    // unlocked) when it has already ended.
    bool lockRunning()
    {
        pthread_mutex_lock(&lock);
        while (threadId == 0)
            pthread_cond_wait(&known, &lock);
        if (ended) {
            pthread_mutex_unlock(&lock);
            return false;
        }
        return true;
    }

    static void* main(void* argument)
    {
        Impl* impl = static_cast<Impl*>(argument);
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, 0);
        if (errno != 0)
            nice = 0;
        pthread_mutex_lock(&impl->lock);
        impl->threadId = static_cast<pid_t>(syscall(SYS_gettid));
        impl->baseNice = nice;
        pthread_cond_broadcast(&impl->known);
        pthread_mutex_unlock(&impl->lock);

        impl->entry(impl->userData);

        pthread_mutex_lock(&impl->lock);
        impl->ended = true;
        pthread_mutex_unlock(&impl->lock);
        return nullptr;
    }
};

bool ThreadHandle::start(ThreadEntry entry, void* userData)
{
    if (m_impl || !entry)
        return false;
    Impl* impl = new Impl;
    impl->entry = entry;
    impl->userData = userData;
    if (pthread_create(&impl->thread, nullptr, &Impl::main, impl) != 0) {
        delete impl;
        return false;
    }
    m_impl = impl;
    return true;
}

bool ThreadHandle::setPriority(ThreadPriority priority)
{
    if (!m_impl || !m_impl->lockRunning())
        return false;
    int nice = m_impl->baseNice;
    if (priority == ThreadPriority::Lowest)
        nice += kNiceStep;
    else if (priority == ThreadPriority::Highest)
        nice -= kNiceStep;
    const bool changed = setpriority(PRIO_PROCESS, static_cast<id_t>(m_impl->threadId), clampNice(nice)) == 0;
    pthread_mutex_unlock(&m_impl->lock);
    return changed;
}

bool ThreadHandle::getPriority(ThreadPriority& priority) const
{
    if (!m_impl || !m_impl->lockRunning())
        return false;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(m_impl->threadId));
    const bool known = errno == 0;
    if (known) {
        if (nice > m_impl->baseNice)
            priority = ThreadPriority::Lowest;
        else if (nice < m_impl->baseNice)
            priority = ThreadPriority::Highest;
        else
            priority = ThreadPriority::Normal;
    }
    pthread_mutex_unlock(&m_impl->lock);
    return known;
}

void ThreadHandle::join()
{
    if (!m_impl)
        return;
    pthread_join(m_impl->thread, nullptr);
    pthread_cond_destroy(&m_impl->known);
    pthread_mutex_destroy(&m_impl->lock);
    delete m_impl;
    m_impl = nullptr;
}

} // namespace qe::os
