/*
 * Wraps zlib's crc32, passing the running value back unchanged when there are no bytes.
 */
#include "engine/core/io/Crc32.h"

#include <zlib.h>

namespace qe {

u32 crc32Update(u32 crc, const void* data, u32 size)
{
    if (!data || size == 0)
        return crc;
    return static_cast<u32>(::crc32(crc, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

} // namespace qe
