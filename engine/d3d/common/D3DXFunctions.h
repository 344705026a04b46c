#pragma once

// The shader assembler and compiler of the D3DX 9 library, which both
// Direct3D drivers load by name at run time. Each function is looked up on
// first use and kept; one that cannot be had is logged once and not looked
// for again, so that later shader materials fail without another line.
// Main thread only.

#include "engine/core/base/Types.h"

namespace qe::d3d {

// Finds a function of a library by the library's file name: the platform's
// loader, or a test's stand-in. Null when the library or the function is
// missing.
class LibraryFunctionLookup
{
public:
    virtual ~LibraryFunctionLookup() = default;
    virtual void* find(const char* library, const char* function) = 0;
};

class D3DXFunctions
{
public:
    // lookup must outlive this object.
    explicit D3DXFunctions(LibraryFunctionLookup& lookup);

    // The function, or null when it cannot be had.
    void* assembleShader() { return fetch(m_assemble); }
    void* compileShader() { return fetch(m_compile); }

    // The file name of the library the functions come from.
    static const char* libraryName();

private:
    struct Entry
    {
        const char* name;
        void* function = nullptr;
        bool failed = false;
    };

    void* fetch(Entry& entry);

    LibraryFunctionLookup& m_lookup;
    Entry m_assemble{"D3DXAssembleShader"};
    Entry m_compile{"D3DXCompileShader"};
};

} // namespace qe::d3d
