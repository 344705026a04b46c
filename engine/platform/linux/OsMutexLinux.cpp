/*
 * RecursiveMutex over a pthread mutex of the recursive type, kept in a heap Impl. The owning
 * thread may lock it again, and each lock needs its own unlock before another thread can take it.
 */
#include "engine/platform/OsMutex.h"

#include <pthread.h>

namespace qe::os {

struct RecursiveMutex::Impl
{
    pthread_mutex_t mutex;
};

RecursiveMutex::RecursiveMutex()
    : m_impl(new Impl)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_impl->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

RecursiveMutex::~RecursiveMutex()
{
    pthread_mutex_destroy(&m_impl->mutex);
    delete m_impl;
}

void RecursiveMutex::lock()
{
    pthread_mutex_lock(&m_impl->mutex);
}

void RecursiveMutex::unlock()
{
    pthread_mutex_unlock(&m_impl->mutex);
}

} // namespace qe::os
