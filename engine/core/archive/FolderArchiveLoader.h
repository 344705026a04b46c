#pragma once

// Mounts folders on disk as archives; see FolderArchive.

#include "engine/core/archive/IArchiveOpener.h"
#include "engine/core/archive/IMountedArchive.h"

namespace qe {

class FolderArchiveLoader : public IArchiveOpener
{
public:
    // A folder is never recognised by content: always false.
    bool probe(IInputFile* file) override;

    // True when the path has no extension.
    bool canLoadByName(const stringw& path) const override;

    // Always null: a folder is not a file.
    IMountedArchive* createFromFile(IInputFile* file, const char* password) override;

    // The folder archive on path's full path when path names an existing
    // folder, else null. The working folder is never changed. Folders take
    // no password.
    IMountedArchive* createFromName(const stringw& path, const char* password) override;
};

} // namespace qe
