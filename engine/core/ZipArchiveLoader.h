#pragma once

// Mounts zip archives (".zip" and ".pk3"); see CVirtualFilesReaderZip.

#include "engine/core/Archive.h"

namespace qe {

class FileSystem;

class ZipArchiveLoader : public IArchiveOpener
{
public:
    // fileSystem opens the paths given to createFromName; it must outlive
    // the loader (the file system owns its loaders).
    explicit ZipArchiveLoader(FileSystem* fileSystem);

    // Whether the next 4 bytes are a zip local header's signature.
    bool probe(IInputFile* file) override;

    // The extension is "zip" or "pk3", in any ASCII case.
    bool canLoadByName(const stringw& path) const override;

    // The archive over file (from its start), or null for a null file. A
    // file that is not a zip gives an archive without entries. Zip archives
    // take no password.
    IMountedArchive* createFromFile(IInputFile* file, const char* password) override;

    // As createFromFile, over the file that the file system opens for path;
    // null when it cannot be opened.
    IMountedArchive* createFromName(const stringw& path, const char* password) override;

private:
    FileSystem* m_fileSystem;
};

} // namespace qe
