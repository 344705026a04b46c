#pragma once

// Mounts packed asset archives (".qca"); see PackedArchive.

#include "engine/core/archive/FileArchiveLoader.h"

namespace qe {

class PackedArchiveLoader : public FileArchiveLoader
{
public:
    using FileArchiveLoader::FileArchiveLoader;

    // Whether the file starts with the packed archive's magic; the file is
    // left at position 0.
    bool probe(IInputFile* file) override;

    // The extension is "qca", in any ASCII case.
    bool canLoadByName(const stringw& path) const override;

    // The archive over file with password, or null for a null file or one
    // whose header or table is damaged.
    IMountedArchive* createFromFile(IInputFile* file, const char* password) override;
};

} // namespace qe
