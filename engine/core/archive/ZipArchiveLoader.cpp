/*
 * Recognizes zip and pk3 archives by signature or extension, and builds a CVirtualFilesReaderZip
 * over a file, ignoring any password.
 */
#include "engine/core/archive/ZipArchiveLoader.h"

#include "engine/core/archive/ZipArchive.h"
#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/PathUtil.h"

namespace qe {

bool ZipArchiveLoader::probe(IInputFile* file)
{
    u8 signature[4];
    if (!file || file->read(signature, 4) != 4)
        return false;
    return readU32Le(signature) == ZipLocalHeader::kSignature;
}

bool ZipArchiveLoader::canLoadByName(const stringw& path) const
{
    const stringw extension = getFileExtension(path);
    return extension.equalsIgnoreCase(stringw(u"zip")) || extension.equalsIgnoreCase(stringw(u"pk3"));
}

IMountedArchive* ZipArchiveLoader::createFromFile(IInputFile* file, const char*)
{
    if (!file)
        return nullptr;
    // probe leaves the file 4 bytes in, and the scan starts at the current position. Rewinding
    // here makes the scan begin at the first header.
    file->seek(0);
    return new CVirtualFilesReaderZip(file);
}

} // namespace qe
