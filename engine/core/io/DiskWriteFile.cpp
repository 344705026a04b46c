/*
 * Makes disk write files, handing back only those that opened, and writes through the C stream,
 * returning the byte count fwrite accepted.
 */
#include "engine/core/io/DiskWriteFile.h"

namespace qe {

IOutputFile* DiskWriteFile::create(const stringw& path, bool append)
{
    return keepIfOpen(new DiskWriteFile(path, append));
}

s32 DiskWriteFile::write(const void* buffer, s32 count)
{
    if (!m_stream || !buffer || count <= 0)
        return 0;
    return static_cast<s32>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), m_stream));
}

} // namespace qe
