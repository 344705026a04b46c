/*
 * Reads a disk file opened in binary mode and measures its size once, when it opens. Every
 * position goes through 64-bit calls and is checked against the s32 range the interface uses. A
 * closed file or an out-of-range position therefore gives 0, false or -1 rather than a wrapped
 * value.
 */
#include "engine/core/DiskReadFile.h"

#include "engine/platform/OsFile.h"

#include <limits>

namespace qe {

DiskReadFile::DiskReadFile(const stringw& path) : m_name(path)
{
    if (path.empty())
        return;
    m_stream = os::openFile(path, "rb");
    if (!m_stream)
        return;
    // Measured with 64-bit calls so that a huge file is seen as huge and
    // refused, rather than wrapping into a bogus s32 size.
    s64 size = -1;
    if (os::seekFile(m_stream, 0, SEEK_END))
        size = os::tellFile(m_stream);
    // The stream is rewound so that the first read starts at byte 0. A failed seek to either end
    // closes it.
    if (size < 0 || size > std::numeric_limits<s32>::max() || !os::seekFile(m_stream, 0, SEEK_SET)) {
        std::fclose(m_stream);
        m_stream = nullptr;
        return;
    }
    m_size = static_cast<s32>(size);
}

DiskReadFile::~DiskReadFile()
{
    if (m_stream)
        std::fclose(m_stream);
}

IInputFile* DiskReadFile::create(const stringw& path)
{
    DiskReadFile* file = new DiskReadFile(path);
    if (file->isOpen())
        return file;
    // The caller only ever gets an open file; a closed one is released here.
    file->release();
    return nullptr;
}

s32 DiskReadFile::read(void* buffer, s32 count)
{
    if (!m_stream || !buffer || count <= 0)
        return 0;
    return static_cast<s32>(std::fread(buffer, 1, static_cast<std::size_t>(count), m_stream));
}

bool DiskReadFile::seek(s32 position, bool relative)
{
    if (!m_stream)
        return false;
    // The sum is taken in 64 bits: at position 2,000,000,000 a relative seek by 500,000,000 gives
    // 2,500,000,000, which is refused instead of wrapping negative.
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

s32 DiskReadFile::getPosition() const
{
    if (!m_stream)
        return -1;
    const s64 position = os::tellFile(m_stream);
    return position >= 0 && position <= std::numeric_limits<s32>::max() ? static_cast<s32>(position) : -1;
}

} // namespace qe
