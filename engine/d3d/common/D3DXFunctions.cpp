/*
 * Looks up the D3DX 9 shader functions on demand and caches each result in its entry, so each
 * function is looked up at most once.
 */
#include "engine/d3d/common/D3DXFunctions.h"

#include "engine/core/system/Logger.h"
#include "engine/core/text/String.h"

namespace qe::d3d {

namespace {

constexpr u32 kD3DXVersion = 30;

string makeLibraryName()
{
    // The file name is the prefix, then kD3DXVersion in decimal, then ".dll".
    string name("d3dx9_");
    name.appendUnsigned(kD3DXVersion);
    name.append(".dll");
    return name;
}

} // namespace

D3DXFunctions::D3DXFunctions(LibraryFunctionLookup& lookup) : m_lookup(lookup)
{
}

const char* D3DXFunctions::libraryName()
{
    // Built on the first call and kept, so the pointer stays valid across calls.
    static const string name = makeLibraryName();
    return name.c_str();
}

void* D3DXFunctions::fetch(Entry& entry)
{
    // Returns early after a hit or after a failure, so a missing function is neither looked up nor
    // logged a second time.
    if (entry.function || entry.failed)
        return entry.function;
    entry.function = m_lookup.find(libraryName(), entry.name);
    if (!entry.function) {
        entry.failed = true;
        string line("Could not load shader function ");
        line.append(entry.name).append(" from dll, shaders disabled: ").append(libraryName());
        getLogger()->log(line, LogLevel::ERR);
    }
    return entry.function;
}

} // namespace qe::d3d
