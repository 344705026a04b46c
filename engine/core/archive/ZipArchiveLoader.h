#pragma once

// Mounts zip archives (".zip" and ".pk3") as CVirtualFilesReaderZip.

#include "engine/core/archive/FileArchiveLoader.h"

namespace qe {

class ZipArchiveLoader : public FileArchiveLoader
{
public:
    using FileArchiveLoader::FileArchiveLoader;

    // Whether the next 4 bytes are a zip local header's signature.
    bool probe(IInputFile* file) override;

    // The extension is "zip" or "pk3", in any ASCII case.
    bool canLoadByName(const stringw& path) const override;

    // The archive over file (from its start), or null for a null file. A
    // file that is not a zip gives an archive without entries. Zip archives
    // take no password.
    IMountedArchive* createFromFile(IInputFile* file, const char* password) override;
};

} // namespace qe
