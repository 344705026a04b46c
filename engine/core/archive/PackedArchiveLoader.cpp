/*
 * Recognizes packed archives by their magic or their extension, and builds a PackedArchive over a
 * file with the given password.
 */
#include "engine/core/archive/PackedArchiveLoader.h"

#include "engine/core/archive/PackedArchive.h"
#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/PathUtil.h"

namespace qe {

bool PackedArchiveLoader::probe(IInputFile* file)
{
    if (!file)
        return false;
    u8 header[PackedArchive::kHeaderSize];
    // Only the first four bytes are compared, so a file that yields 4 to 15 bytes can still match.
    file->seek(0);
    const s32 count = file->read(header, PackedArchive::kHeaderSize);
    file->seek(0);
    return count >= 4 && readU32Le(header) == PackedArchive::kMagic;
}

bool PackedArchiveLoader::canLoadByName(const stringw& path) const
{
    return getFileExtension(path).equalsIgnoreCase(stringw(u"qca"));
}

IMountedArchive* PackedArchiveLoader::createFromFile(IInputFile* file, const char* password)
{
    if (!file)
        return nullptr;
    file->seek(0);
    return PackedArchive::create(file, password);
}

} // namespace qe
