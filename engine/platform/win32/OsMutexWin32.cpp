/*
 * Recursive lock over a Windows critical section, which the owning thread may enter again; each
 * lock needs a matching unlock on the same thread, and Impl lives as long as the object.
 */
#include "engine/platform/OsMutex.h"

#include "engine/platform/win32/WindowsHeader.h"

namespace qe::os {

struct RecursiveMutex::Impl
{
    CRITICAL_SECTION section;
};

RecursiveMutex::RecursiveMutex() : m_impl(new Impl)
{
    InitializeCriticalSection(&m_impl->section);
}

RecursiveMutex::~RecursiveMutex()
{
    DeleteCriticalSection(&m_impl->section);
    delete m_impl;
}

void RecursiveMutex::lock()
{
    EnterCriticalSection(&m_impl->section);
}

void RecursiveMutex::unlock()
{
    LeaveCriticalSection(&m_impl->section);
}

} // namespace qe::os
