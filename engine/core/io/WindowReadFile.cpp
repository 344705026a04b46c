/*
 * Shows a byte range of a shared input file by mapping the window position onto it. Each read
 * seeks the underlying file to start plus the position, then reads no further than the window's
 * end. The constructor settles start and end once; seek only moves the window position.
 */
#include "engine/core/io/WindowReadFile.h"

#include <algorithm>
#include <limits>

namespace qe {

WindowReadFile::WindowReadFile(IInputFile* file, s32 start, s32 size, const stringw& name)
    : m_file(file), m_name(name)
{
    if (m_file)
        m_file->addReference();
    m_start = start > 0 ? start : 0;
    const s64 end = static_cast<s64>(m_start) + (size > 0 ? size : 0);
    // The end saturates: a start of 2147483000 with a size of 1000 ends at the s32 maximum.
    m_end = static_cast<s32>(std::min<s64>(end, std::numeric_limits<s32>::max()));
}

WindowReadFile::~WindowReadFile()
{
    if (m_file)
        m_file->release();
}

s32 WindowReadFile::read(void* buffer, s32 count)
{
    if (!m_file || !buffer)
        return 0;
    const s64 current = static_cast<s64>(m_start) + m_position;
    const s64 available = std::min<s64>(m_end, current + count) - std::max<s64>(m_start, current);
    if (available <= 0)
        return 0;
    // Seeking before every read keeps this window's bytes right even when other users of the file
    // have moved its position.
    if (!m_file->seek(static_cast<s32>(current), false))
        return 0;
    const s32 done = m_file->read(buffer, static_cast<s32>(available));
    if (done > 0)
        m_position += done;
    return done > 0 ? done : 0;
}

bool WindowReadFile::seek(s32 position, bool relative)
{
    const s64 length = static_cast<s64>(m_end) - m_start;
    s64 target = relative ? static_cast<s64>(m_position) + position : position;
    target = std::clamp<s64>(target, 0, length);
    m_position = static_cast<s32>(target);
    return true;
}

} // namespace qe
