#include "engine/platform/OsPath.h"

#include <windows.h>

namespace qe::os {

static_assert(sizeof(wchar_t) == sizeof(wchar), "Windows text units are the engine's units");

stringw getFullPath(const stringw& path)
{
    constexpr DWORD kBufferUnits = 260;
    wchar_t buffer[kBufferUnits];
    const DWORD length = GetFullPathNameW(reinterpret_cast<const wchar_t*>(path.c_str()), kBufferUnits, buffer, nullptr);
    // A result that does not fit comes back as the size it would need, with
    // nothing written: a failure like any other.
    if (length == 0 || length >= kBufferUnits)
        return stringw();
    stringw result;
    result.assign(reinterpret_cast<const wchar*>(buffer), static_cast<s32>(length));
    return result;
}

} // namespace qe::os
