#pragma once

// The CRC-32 of zlib, PNG and zip files (reflected polynomial 0xEDB88320).

#include "engine/core/base/Types.h"

namespace qe {

// The CRC-32 of the bytes seen so far (crc, 0 before the first) extended by
// size more bytes at data.
u32 crc32Update(u32 crc, const void* data, u32 size);

} // namespace qe
