#pragma once

// Mounts folders on disk as archives; see FolderArchive.

#include "engine/core/archive/IArchiveOpener.h"
#include "engine/core/archive/IMountedArchive.h"

namespace qe {

class FolderArchiveLoader : public IArchiveOpener
{
public:
    // Always false: a folder has no bytes to recognise.
    bool probe(IInputFile* file) override;

    // Any path without an extension.
    bool canLoadByName(const stringw& path) const override;

    // Always null: a folder is not a file.
    IMountedArchive* createFromFile(IInputFile* file, const char* password) override;

    // The folder archive on path's full path when path names an existing
    // folder, else null. The working folder is never changed. Folders take
    // no password.
    IMountedArchive* createFromName(const stringw& path, const char* password) override;
};

} // namespace qe
