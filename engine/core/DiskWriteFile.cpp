/*
 * Writes a disk file opened in binary mode, either appending to it or truncating it. It uses the
 * same 64-bit position checks as the read file, so positions outside the s32 range are refused or
 * reported as -1.
 */
#include "engine/core/DiskWriteFile.h"

#include "engine/platform/OsFile.h"

#include <limits>

namespace qe {

DiskWriteFile::DiskWriteFile(const stringw& path, bool append) : m_name(path)
{
    if (!path.empty())
        m_stream = os::openFile(path, append ? "ab" : "wb");
}

DiskWriteFile::~DiskWriteFile()
{
    if (m_stream)
        std::fclose(m_stream);
}

IOutputFile* DiskWriteFile::create(const stringw& path, bool append)
{
    DiskWriteFile* file = new DiskWriteFile(path, append);
    if (file->isOpen())
        return file;
    file->release();
    return nullptr;
}

s32 DiskWriteFile::write(const void* buffer, s32 count)
{
    if (!m_stream || !buffer || count <= 0)
        return 0;
    // fwrite returns at most count, so the result fits back into s32.
    return static_cast<s32>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), m_stream));
}

bool DiskWriteFile::seek(s32 position, bool relative)
{
    if (!m_stream)
        return false;
    s64 target = position;
    if (relative) {
        const s64 current = os::tellFile(m_stream);
        if (current < 0)
            return false;
        target += current;
    }
    if (target < 0 || target > std::numeric_limits<s32>::max())
        return false;
    return os::seekFile(m_stream, target, SEEK_SET);
}

s32 DiskWriteFile::getPosition() const
{
    if (!m_stream)
        return -1;
    const s64 position = os::tellFile(m_stream);
    return position >= 0 && position <= std::numeric_limits<s32>::max() ? static_cast<s32>(position) : -1;
}

} // namespace qe
