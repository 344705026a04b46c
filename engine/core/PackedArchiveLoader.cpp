/*
 * Recognises packed archives by the magic in their first four bytes or by the "qca" extension. It
 * opens them through PackedArchive::create from a file rewound to its start.
 */
#include "engine/core/PackedArchiveLoader.h"

#include "engine/core/FileSystem.h"
#include "engine/core/PackedArchive.h"
#include "engine/core/PathUtil.h"

namespace qe {

PackedArchiveLoader::PackedArchiveLoader(FileSystem* fileSystem) : m_fileSystem(fileSystem)
{
}

bool PackedArchiveLoader::probe(IInputFile* file)
{
    if (!file)
        return false;
    u8 header[PackedArchive::kHeaderSize];
    // The file is rewound before and after the read, so the check reads from the start and the
    // next opener probed sees the file unmoved.
    file->seek(0);
    const s32 count = file->read(header, PackedArchive::kHeaderSize);
    file->seek(0);
    if (count < 4)
        return false;
    // The value is assembled little-endian: bytes 01 02 03 04 give 0x04030201.
    const u32 magic = static_cast<u32>(header[0]) | (static_cast<u32>(header[1]) << 8) |
                      (static_cast<u32>(header[2]) << 16) | (static_cast<u32>(header[3]) << 24);
    return magic == PackedArchive::kMagic;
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

IMountedArchive* PackedArchiveLoader::createFromName(const stringw& path, const char* password)
{
    if (!m_fileSystem)
        return nullptr;
    IInputFile* file = m_fileSystem->createReadFile(path);
    if (!file)
        return nullptr;
    IMountedArchive* archive = createFromFile(file, password);
    // The archive holds its own reference to the file, so the loader's reference is dropped here
    // whether or not creation succeeded.
    file->release();
    return archive;
}

} // namespace qe
