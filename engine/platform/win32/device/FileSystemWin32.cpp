/*
 * Gives the engine's file system the Windows folder layout: per-user data under the application
 * data folder, shared data under the common one, and a cache folder in the working directory. Each
 * getter takes the base class's folder first when it is non-empty. Otherwise it builds the path
 * from the publisher, studio and title read from the settings, making each level with appendLevel.
 */
#include "engine/platform/win32/device/FileSystemWin32.h"

#include "engine/core/device/DataFolderNames.h"
#include "engine/platform/OsFile.h"
#include "engine/platform/OsPath.h"
#include "engine/platform/win32/FolderAccessWin32.h"
#include "engine/platform/win32/WindowsHeader.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

const wchar_t* osText(const stringw& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

} // namespace

FileSystemWin32::FileSystemWin32(RandomGenerator* random, Properties* settings) : FileSystem(random)
{
    m_settings.assign(settings);
}

bool FileSystemWin32::fileExists(const stringw& path, bool alsoInArchives)
{
    // The disk is asked only for a non-empty path whose findFirst(0) equals its size, so the wide
    // text can't end early at an inner zero character. Archives are searched only when
    // alsoInArchives is set.
    if (!path.empty() && path.findFirst(0) == static_cast<s32>(path.size())) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(osText(path), &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            return true;
        }
    }
    return alsoInArchives && FileSystem::fileExists(path, true);
}

// Returns true only when this call made the folder; path gets the level appended in every case.
bool FileSystemWin32::appendLevel(stringw& path, const stringw& level)
{
    path.append(u"\\");
    path.append(level);
    if (fileExists(path, false))
        return false;
    return CreateDirectoryW(osText(path), nullptr) != 0;
}

stringw FileSystemWin32::getUserDataFolder()
{
    stringw path = FileSystem::getUserDataFolder();
    if (!path.empty())
        return path;
    path = os::getAppDataFolder();
    DataFolderNames names;
    // Returns empty when there is no application data folder or the names can't be read. For
    // example, publisher P, no studio and title T give AppData\P\T.
    if (path.empty() || !names.read(m_settings.get()))
        return stringw();
    appendLevel(path, names.publisher);
    if (!names.studio.empty())
        appendLevel(path, names.studio);
    appendLevel(path, names.title);
    return path;
}

stringw FileSystemWin32::getCommonDataFolder()
{
    stringw path = FileSystem::getCommonDataFolder();
    if (!path.empty())
        return path;
    // Unlike the user folder, this one has no studio level.
    path = os::getCommonAppDataFolder();
    DataFolderNames names;
    if (path.empty() || !names.read(m_settings.get()))
        return stringw();
    appendLevel(path, names.publisher);
    // Every user shares the settings kept here; a folder that existed keeps
    // the access it has.
    if (appendLevel(path, names.title))
        os::grantUsersModifyAccess(path);
    return path;
}

stringw FileSystemWin32::getCacheFolder()
{
    stringw path = FileSystem::getCacheFolder();
    if (!path.empty())
        return path;
    // A relative path, so the cache lives under the current directory.
    const stringw cache(u"cache");
    os::makeFolder(cache);
    return cache;
}

} // namespace qe
