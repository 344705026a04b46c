/*
 * Keeps written bytes in a list of equal fixed-size chunks added as writes reach them, with one
 * position shared by reads, writes and seeks and a size that is the furthest byte written. Byte p
 * lives in chunk p / chunkSize at offset p % chunkSize.
 */
#include "engine/core/io/MemoryFile.h"

#include "engine/core/system/Logger.h"

#include <cstring>
#include <limits>
#include <new>

namespace qe {

// Raising a chunk size below 1 to 1 keeps the divisions and modulo in read and write defined.
MemoryFile::MemoryFile(const stringw& name, s32 chunkSize)
    : m_name(name), m_chunkSize(chunkSize > 0 ? chunkSize : 1)
{
}

MemoryFile::~MemoryFile()
{
    for (u8* chunk : m_chunks)
        delete[] chunk;
}

u8* MemoryFile::allocateChunk()
{
    return new (std::nothrow) u8[static_cast<std::size_t>(m_chunkSize)];
}

s32 MemoryFile::write(const void* buffer, s32 count)
{
    if (!buffer || count <= 0)
        return 0;
    // The end is computed in 64 bits; a write that would pass the s32 limit is refused whole.
    const s64 end = static_cast<s64>(m_position) + count;
    if (end > std::numeric_limits<s32>::max())
        return 0;

    // Deliberately >=: a write ending on a chunk boundary already adds the
    // next chunk; the chunk counts the tests check follow from it.
    const s64 capacity = static_cast<s64>(m_chunkSize) * m_chunks.size();
    if (end >= capacity) {
        // E.g. chunk size 4, no chunks, 8 bytes written at 0: end 8, so 8 / 4 - 0 + 1 = 3 chunks
        // are added.
        const s64 wanted = end / m_chunkSize - static_cast<s64>(m_chunks.size()) + 1;
        for (s64 i = 0; i < wanted; ++i) {
            u8* chunk = allocateChunk();
            if (!chunk) {
                // The "%s" is deliberately left in: the log text is fixed.
                getLogger()->log("Not enough memory for write data in virtualFile %s", LogLevel::ERR);
                // Returns 0 with position and size unchanged; chunks added before the failure stay
                // in the list.
                return 0;
            }
            m_chunks.push_back(chunk);
        }
    }

    const u8* source = static_cast<const u8*>(buffer);
    s32 left = count;
    s32 position = m_position;
    // Each piece stops at its chunk's end: with chunk size 4, 3 bytes at position 3 put 1 byte at
    // offset 3 of chunk 0 and 2 bytes at the start of chunk 1.
    while (left > 0) {
        const s32 offset = position % m_chunkSize;
        const s32 piece = left < m_chunkSize - offset ? left : m_chunkSize - offset;
        std::memcpy(m_chunks[static_cast<u32>(position / m_chunkSize)] + offset, source, static_cast<std::size_t>(piece));
        source += piece;
        position += piece;
        left -= piece;
    }
    m_position = position;
    if (m_position > m_size)
        m_size = m_position;
    return count;
}

s32 MemoryFile::read(void* buffer, s32 count)
{
    if (!buffer)
        return 0;
    const s32 available = m_size - m_position;
    if (count > available)
        count = available;
    if (count <= 0)
        return 0;

    u8* target = static_cast<u8*>(buffer);
    s32 left = count;
    while (left > 0) {
        const s32 offset = m_position % m_chunkSize;
        const s32 piece = left < m_chunkSize - offset ? left : m_chunkSize - offset;
        std::memcpy(target, m_chunks[static_cast<u32>(m_position / m_chunkSize)] + offset, static_cast<std::size_t>(piece));
        target += piece;
        m_position += piece;
        left -= piece;
    }
    return count;
}

bool MemoryFile::seek(s32 position, bool relative)
{
    const s64 target = relative ? static_cast<s64>(m_position) + position : position;
    // Seeks past the size are refused, so writes always start within or at the end of written data
    // and leave no gaps.
    if (target < 0 || target > m_size)
        return false;
    m_position = static_cast<s32>(target);
    return true;
}

} // namespace qe
