/*
 * Forwards locking to the platform's recursive mutex; MutexLock pairs each lock with an unlock in
 * its destructor.
 */
#include "engine/core/system/Mutex.h"

namespace qe {

void Mutex::lock()
{
    m_lock.lock();
}

void Mutex::unlock()
{
    m_lock.unlock();
}

MutexLock::MutexLock(Mutex& mutex)
    : m_mutex(mutex)
{
    m_mutex.lock();
}

MutexLock::~MutexLock()
{
    m_mutex.unlock();
}

Mutex& getSingletonLock()
{
    static Mutex lock;
    return lock;
}

} // namespace qe
