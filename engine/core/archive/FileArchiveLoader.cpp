/*
 * Opens a path through the file system and lets the concrete loader build the archive from that
 * file.
 */
#include "engine/core/archive/FileArchiveLoader.h"

#include "engine/core/io/FileSystem.h"

namespace qe {

IMountedArchive* FileArchiveLoader::createFromName(const stringw& path, const char* password)
{
    if (!m_fileSystem)
        return nullptr;
    IInputFile* file = m_fileSystem->createReadFile(path);
    if (!file)
        return nullptr;
    IMountedArchive* archive = createFromFile(file, password);
    file->release();
    return archive;
}

} // namespace qe
