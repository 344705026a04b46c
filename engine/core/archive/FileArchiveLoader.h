#pragma once

// What the loaders of archives kept in a single file share: createFromName
// opens the path through the file system and hands the file to
// createFromFile.

#include "engine/core/archive/IArchiveOpener.h"
#include "engine/core/archive/IMountedArchive.h"

namespace qe {

class FileSystem;

class FileArchiveLoader : public IArchiveOpener
{
public:
    // fileSystem opens the paths given to createFromName; it must outlive
    // the loader (the file system owns its loaders).
    explicit FileArchiveLoader(FileSystem* fileSystem) : m_fileSystem(fileSystem) {}

    // As createFromFile, over the file that the file system opens for path;
    // null when there is no file system or the file cannot be opened.
    IMountedArchive* createFromName(const stringw& path, const char* password) override;

private:
    FileSystem* m_fileSystem;
};

} // namespace qe
