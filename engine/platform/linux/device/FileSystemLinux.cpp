/*
 * Answers file and folder questions for the Linux device and finds its data folders under the XDG
 * data and cache homes. A folder set through the base FileSystem wins; otherwise the path is
 * base/publisher[/studio]/title from the settings' data folder names, and each missing folder on
 * it is created. fileExists adds matching of '*' and '?' patterns through glob, and the base
 * class's archive search when asked for.
 */
#include "engine/platform/linux/device/FileSystemLinux.h"

#include "engine/core/device/DataFolderNames.h"
#include "engine/core/io/PathUtil.h"
#include "engine/core/text/Utf8.h"
#include "engine/platform/linux/XdgFoldersLinux.h"
#include "engine/platform/OsFile.h"
#include "engine/scene/properties/Properties.h"

#include <glob.h>

namespace qe {

namespace {

// Creates path and every missing folder above it.
void makeFolders(const stringw& path)
{
    // Makes each prefix that ends before a '/', then the whole path: "/home/a/b" tries "/home",
    // "/home/a" and "/home/a/b". Starting at 1 skips the bare root.
    for (u32 i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'/') {
            const stringw level = path.subString(0, static_cast<s32>(i));
            if (!os::isFolder(level))
                os::makeFolder(level);
        }
    }
}

bool hasWildcard(const stringw& path)
{
    return path.findFirst(u'*') >= 0 || path.findFirst(u'?') >= 0;
}

} // namespace

FileSystemLinux::FileSystemLinux(RandomGenerator* random, Properties* settings) : FileSystem(random)
{
    m_settings.assign(settings);
}

bool FileSystemLinux::fileExists(const stringw& path, bool alsoInArchives)
{
    if (os::isFile(path) || os::isFolder(path))
        return true;
    if (!path.empty() && path.findFirst(0) == static_cast<s32>(path.size()) && hasWildcard(path)) {
        // Windows patterns know '*' and '?' only; glob's brackets are rare
        // enough in file names to leave alone.
        glob_t matches = {};
        const int result =
            ::glob(toUtf8(withForwardSlashes(path)).c_str(), GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &matches);
        const bool found = result == 0 && matches.gl_pathc > 0;
        ::globfree(&matches);
        if (found)
            return true;
    }
    // Archives are searched only when asked for, after the disk found nothing.
    return alsoInArchives && FileSystem::fileExists(path, true);
}

stringw FileSystemLinux::dataFolderUnder(const stringw& base)
{
    DataFolderNames names;
    // An empty base or names that cannot be read from the settings give an empty path, and no
    // folders are made.
    if (base.empty() || !names.read(m_settings.get()))
        return stringw();
    stringw path = base;
    path.append(u"/").append(names.publisher);
    if (!names.studio.empty())
        path.append(u"/").append(names.studio);
    path.append(u"/").append(names.title);
    makeFolders(path);
    return path;
}

stringw FileSystemLinux::getUserDataFolder()
{
    const stringw set = FileSystem::getUserDataFolder();
    if (!set.empty())
        return set;
    return dataFolderUnder(fromUtf8(os::xdgDataHome()));
}

stringw FileSystemLinux::getCommonDataFolder()
{
    const stringw set = FileSystem::getCommonDataFolder();
    if (!set.empty())
        return set;
    // The common folder sits inside the user's data folder, as its kCommonFolder subfolder.
    stringw path = dataFolderUnder(fromUtf8(os::xdgDataHome()));
    if (path.empty())
        return path;
    path.append(u"/").append(kCommonFolder);
    if (!os::isFolder(path))
        os::makeFolder(path);
    return path;
}

stringw FileSystemLinux::getCacheFolder()
{
    const stringw set = FileSystem::getCacheFolder();
    if (!set.empty())
        return set;
    return dataFolderUnder(fromUtf8(os::xdgCacheHome()));
}

} // namespace qe
