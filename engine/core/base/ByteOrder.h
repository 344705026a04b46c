#pragma once

// Little-endian numbers in byte buffers, as the archive and text formats
// store them.

#include "engine/core/base/Types.h"

namespace qe {

inline u16 readU16Le(const u8* bytes)
{
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

inline u32 readU32Le(const u8* bytes)
{
    return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16) |
           (static_cast<u32>(bytes[3]) << 24);
}

inline void writeU16Le(u8* bytes, u32 value)
{
    bytes[0] = static_cast<u8>(value);
    bytes[1] = static_cast<u8>(value >> 8);
}

inline void writeU32Le(u8* bytes, u32 value)
{
    writeU16Le(bytes, value);
    writeU16Le(bytes + 2, value >> 16);
}

} // namespace qe
