#pragma once

// Mounts packed asset archives (".qca"); see PackedArchive.

#include "engine/core/Archive.h"

namespace qe {

class FileSystem;

class PackedArchiveLoader : public IArchiveOpener
{
public:
    // fileSystem opens the paths given to createFromName; it must outlive
    // the loader (the file system owns its loaders).
    explicit PackedArchiveLoader(FileSystem* fileSystem);

    // Whether the file starts with the packed archive's magic; the file is
    // left at position 0.
    bool probe(IInputFile* file) override;

    // The extension is "qca", in any ASCII case.
    bool canLoadByName(const stringw& path) const override;

    // The archive over file with password, or null for a null file or one
    // whose header or table is damaged.
    IMountedArchive* createFromFile(IInputFile* file, const char* password) override;

    // As createFromFile, over the file that the file system opens for path.
    IMountedArchive* createFromName(const stringw& path, const char* password) override;

private:
    FileSystem* m_fileSystem;
};

} // namespace qe
