/*
 * Recognises zip archives by a local header's signature or by the "zip" and "pk3" extensions, and
 * wraps the file in a CVirtualFilesReaderZip. The password is never used.
 */
#include "engine/core/ZipArchiveLoader.h"

#include "engine/core/FileSystem.h"
#include "engine/core/PathUtil.h"
#include "engine/core/ZipArchive.h"

namespace qe {

ZipArchiveLoader::ZipArchiveLoader(FileSystem* fileSystem) : m_fileSystem(fileSystem)
{
}

bool ZipArchiveLoader::probe(IInputFile* file)
{
    u8 signature[4];
    // Reads from the current position and leaves it 4 bytes further on; the caller is expected to
    // have sought to 0.
    if (!file || file->read(signature, 4) != 4)
        return false;
    const u32 value = static_cast<u32>(signature[0]) | (static_cast<u32>(signature[1]) << 8) |
                      (static_cast<u32>(signature[2]) << 16) | (static_cast<u32>(signature[3]) << 24);
    return value == ZipLocalHeader::kSignature;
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
    // Rewound here, since probe may have moved the position.
    file->seek(0);
    return new CVirtualFilesReaderZip(file);
}

IMountedArchive* ZipArchiveLoader::createFromName(const stringw& path, const char* password)
{
    if (!m_fileSystem)
        return nullptr;
    IInputFile* file = m_fileSystem->createReadFile(path);
    if (!file)
        return nullptr;
    IMountedArchive* archive = createFromFile(file, password);
    // The reader references the file itself, so the loader's reference goes.
    file->release();
    return archive;
}

} // namespace qe
