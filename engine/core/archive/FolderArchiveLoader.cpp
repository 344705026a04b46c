/*
 * Mounts existing disk folders by name only; probing bytes and opening from a file always fail.
 */
#include "engine/core/archive/FolderArchiveLoader.h"

#include "engine/core/archive/FolderArchive.h"
#include "engine/core/io/PathUtil.h"
#include "engine/platform/OsFile.h"
#include "engine/platform/OsPath.h"

namespace qe {

bool FolderArchiveLoader::probe(IInputFile*)
{
    return false;
}

bool FolderArchiveLoader::canLoadByName(const stringw& path) const
{
    return getFileExtension(path).empty();
}

IMountedArchive* FolderArchiveLoader::createFromFile(IInputFile*, const char*)
{
    return nullptr;
}

IMountedArchive* FolderArchiveLoader::createFromName(const stringw& path, const char*)
{
    // The archive keeps the full path, so its names resolve under the same folder whatever the
    // working folder later is. An empty result or a path that is not a folder gives null.
    const stringw full = os::getFullPath(path);
    if (full.empty() || !os::isFolder(full))
        return nullptr;
    return new FolderArchive(full);
}

} // namespace qe
