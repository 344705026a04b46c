#pragma once

// Shared libraries loaded at run time (a DLL on Windows, a shared object
// elsewhere), for back ends whose library may be missing on a machine.

namespace qe::os {

// Any function's address; cast it to the function's own type to call it.
using LibraryFunction = void (*)();

class SharedLibrary
{
public:
    SharedLibrary() = default;
    // Unloads the library.
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library by file name, searched for where the platform keeps
    // libraries (on Windows the program's folder and the system folders, not
    // the working folder); false when it is missing or does not load.
    // Unloads one loaded before.
    bool open(const char* fileName);
    bool isOpen() const { return m_handle != nullptr; }

    // The exported function's address, or null.
    LibraryFunction findFunction(const char* name) const;

private:
    void close();

    void* m_handle = nullptr;
};

} // namespace qe::os
