#include "engine/core/io/DiskReadFile.h"

#include "engine/platform/OsFile.h"

#include <limits>

namespace qe {

DiskReadFile::DiskReadFile(const stringw& path) : DiskFile(path, "rb")
{
    if (!m_stream)
        return;
    // Measured with 64-bit calls so that a huge file is seen as huge and
    // refused, rather than wrapping into a bogus s32 size.
    s64 size = -1;
    if (os::seekFile(m_stream, 0, SEEK_END))
        size = os::tellFile(m_stream);
    if (size < 0 || size > std::numeric_limits<s32>::max() || !os::seekFile(m_stream, 0, SEEK_SET)) {
        close();
        return;
    }
    m_size = static_cast<s32>(size);
}

IInputFile* DiskReadFile::create(const stringw& path)
{
    return keepIfOpen(new DiskReadFile(path));
}

s32 DiskReadFile::read(void* buffer, s32 count)
{
    if (!m_stream || !buffer || count <= 0)
        return 0;
    return static_cast<s32>(std::fread(buffer, 1, static_cast<std::size_t>(count), m_stream));
}

} // namespace qe
