/*
 * SharedLibrary owns one dlopen handle. open closes any earlier library first, symbols resolve at
 * load (RTLD_NOW) and stay out of the global namespace, and the destructor closes it.
 */
#include "engine/platform/OsLibrary.h"

#include <dlfcn.h>

namespace qe::os {

SharedLibrary::~SharedLibrary()
{
    close();
}

bool SharedLibrary::open(const char* fileName)
{
    close();
    m_handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    return m_handle != nullptr;
}

void SharedLibrary::close()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

LibraryFunction SharedLibrary::findFunction(const char* name) const
{
    if (!m_handle)
        return nullptr;
    return reinterpret_cast<LibraryFunction>(dlsym(m_handle, name));
}

} // namespace qe::os
