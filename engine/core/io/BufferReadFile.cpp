/*
 * Serves reads and writes over one fixed block through a single position that both share; neither
 * call moves past the size set at construction.
 */
#include "engine/core/io/BufferReadFile.h"

#include <cstring>

namespace qe {

// A null block forces size 0, so every later read or write copies nothing instead of touching
// null.
BufferReadFile::BufferReadFile(void* block, s32 size, const stringw& name, bool freesBlock)
    : m_block(static_cast<u8*>(block)), m_size(block && size > 0 ? size : 0), m_name(name), m_freesBlock(freesBlock)
{
}

BufferReadFile::~BufferReadFile()
{
    if (m_freesBlock)
        delete[] m_block;
}

s32 BufferReadFile::read(void* buffer, s32 count)
{
    const s32 available = m_size - m_position;
    if (count > available)
        count = available;
    // At the end available is 0, so the clamped count is 0 and nothing is copied.
    if (count <= 0 || !buffer)
        return 0;
    std::memcpy(buffer, m_block + m_position, static_cast<std::size_t>(count));
    m_position += count;
    return count;
}

s32 BufferReadFile::write(const void* buffer, s32 count)
{
    const s32 available = m_size - m_position;
    if (count > available)
        count = available;
    if (count <= 0 || !buffer)
        return 0;
    std::memcpy(m_block + m_position, buffer, static_cast<std::size_t>(count));
    m_position += count;
    return count;
}

bool BufferReadFile::seek(s32 position, bool relative)
{
    // Summed in 64 bits so that, say, position 2,000,000,000 moved by 2,000,000,000 is refused
    // rather than wrapping negative.
    const s64 target = relative ? static_cast<s64>(m_position) + position : position;
    if (target < 0 || target > m_size)
        return false;
    m_position = static_cast<s32>(target);
    return true;
}

} // namespace qe
