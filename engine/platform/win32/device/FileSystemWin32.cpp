#include "engine/platform/win32/device/FileSystemWin32.h"

#include "engine/core/system/Logger.h"
#include "engine/platform/OsFile.h"
#include "engine/platform/OsPath.h"
#include "engine/platform/win32/FolderAccessWin32.h"
#include "engine/platform/win32/WindowsHeader.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

constexpr wchar kFirstPrintable = 0x20;
constexpr wchar kDelete = 0x7F;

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

bool FileSystemWin32::isFolderNameAllowed(const stringw& name)
{
    if (name.empty())
        return false;
    for (u32 i = 0; i < name.size(); ++i) {
        const wchar unit = name[i];
        if (unit < kFirstPrintable || unit == kDelete || unit == u'\\' || unit == u'/' || unit == u':')
            return false;
        if (unit == u'.' && i + 1 < name.size() && name[i + 1] == u'.')
            return false;
    }
    return true;
}

bool FileSystemWin32::readFolderName(const char* setting, stringw& name) const
{
    name = m_settings ? m_settings->getStringW(setting) : stringw();
    if (isFolderNameAllowed(name))
        return true;
    string line("Not a folder name, setting ");
    line.append(setting);
    getLogger()->log(line, LogLevel::WRN);
    name = stringw();
    return false;
}

bool FileSystemWin32::appendLevel(stringw& path, const stringw& level)
{
    path.append(u"\\");
    path.append(level);
    if (fileExists(path, false))
        return false;
    return CreateDirectoryW(osText(path), nullptr) != 0;
}

stringw FileSystemWin32::startDataFolder(const stringw& shellFolder, stringw& publisher, stringw& title) const
{
    if (shellFolder.empty())
        return shellFolder;
    if (!readFolderName(kPublisherSetting, publisher) || !readFolderName(kTitleSetting, title))
        return stringw();
    return shellFolder;
}

stringw FileSystemWin32::getUserDataFolder()
{
    stringw path = FileSystem::getUserDataFolder();
    if (!path.empty())
        return path;
    stringw publisher;
    stringw title;
    path = startDataFolder(os::getAppDataFolder(), publisher, title);
    // The studio level is optional: only a name that is set is checked.
    stringw studio = m_settings ? m_settings->getStringW(kStudioSetting) : stringw();
    if (path.empty() || (!studio.empty() && !readFolderName(kStudioSetting, studio)))
        return stringw();

    appendLevel(path, publisher);
    if (!studio.empty())
        appendLevel(path, studio);
    appendLevel(path, title);
    return path;
}

stringw FileSystemWin32::getCommonDataFolder()
{
    stringw path = FileSystem::getCommonDataFolder();
    if (!path.empty())
        return path;
    stringw publisher;
    stringw title;
    path = startDataFolder(os::getCommonAppDataFolder(), publisher, title);
    if (path.empty())
        return path;
    appendLevel(path, publisher);
    // Every user shares the settings kept here; a folder that existed keeps
    // the access it has.
    if (appendLevel(path, title))
        os::grantUsersModifyAccess(path);
    return path;
}

stringw FileSystemWin32::getCacheFolder()
{
    stringw path = FileSystem::getCacheFolder();
    if (!path.empty())
        return path;
    const stringw cache(u"cache");
    os::makeFolder(cache);
    return cache;
}

} // namespace qe
