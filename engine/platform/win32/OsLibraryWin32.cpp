#include "engine/platform/OsLibrary.h"

#include "engine/platform/win32/WindowsHeader.h"

namespace qe::os {

SharedLibrary::~SharedLibrary()
{
    close();
}

bool SharedLibrary::open(const char* fileName)
{
    close();
    // The program's folder and the system's, never the working folder, where
    // anyone could leave a library of the same name.
    m_handle = LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    return m_handle != nullptr;
}

void SharedLibrary::close()
{
    if (m_handle)
        FreeLibrary(static_cast<HMODULE>(m_handle));
    m_handle = nullptr;
}

LibraryFunction SharedLibrary::findFunction(const char* name) const
{
    if (!m_handle)
        return nullptr;
    // void (*)() is the generic function type, so the cast draws no warning.
    return reinterpret_cast<LibraryFunction>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

} // namespace qe::os
