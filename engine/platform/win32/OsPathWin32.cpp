/*
 * Reads paths and special folders from Windows as stringw, which the static_assert lets the code
 * reinterpret as wchar_t without conversion. Each query answers an empty string when Windows fails
 * or the result would not fit its buffer.
 */
#include "engine/platform/OsPath.h"

#include "engine/platform/win32/WindowsHeader.h"

#include <shlobj.h>

namespace qe::os {

static_assert(sizeof(wchar_t) == sizeof(wchar), "Windows text units are the engine's units");

stringw getFullPath(const stringw& path)
{
    constexpr DWORD kBufferUnits = 260;
    wchar_t buffer[kBufferUnits];
    const DWORD length =
        GetFullPathNameW(reinterpret_cast<const wchar_t*>(path.c_str()), kBufferUnits, buffer, nullptr);
    // A result that does not fit comes back as the size it would need, with
    // nothing written: a failure like any other.
    if (length == 0 || length >= kBufferUnits)
        return stringw();
    stringw result;
    // On success the length excludes the terminator, so a 40-unit path is copied as exactly 40
    // units.
    result.assign(reinterpret_cast<const wchar*>(buffer), static_cast<s32>(length));
    return result;
}

namespace {

constexpr DWORD kCurrentDirectoryUnits = 1024;

stringw fromWide(const wchar_t* text)
{
    return stringw(reinterpret_cast<const wchar*>(text));
}

stringw shellFolder(int folder)
{
    wchar_t buffer[MAX_PATH];
    // FALSE asks Windows not to create the folder when it is missing.
    if (!SHGetSpecialFolderPathW(nullptr, buffer, folder, FALSE))
        return stringw();
    return fromWide(buffer);
}

} // namespace

stringw getCurrentDirectory()
{
    wchar_t buffer[kCurrentDirectoryUnits];
    const DWORD length = GetCurrentDirectoryW(kCurrentDirectoryUnits, buffer);
    // As with GetFullPathNameW, a return of 1024 or more is the size a longer directory would
    // need, so it counts as failure.
    if (length == 0 || length >= kCurrentDirectoryUnits)
        return stringw();
    return fromWide(buffer);
}

bool setCurrentDirectory(const stringw& path)
{
    // An empty path is refused before the call.
    return !path.empty() && SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(path.c_str())) != 0;
}

stringw getAppDataFolder()
{
    return shellFolder(CSIDL_APPDATA);
}

stringw getCommonAppDataFolder()
{
    return shellFolder(CSIDL_COMMON_APPDATA);
}

} // namespace qe::os
