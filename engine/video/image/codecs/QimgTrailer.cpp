/*
 * Converts a trailer between its 32 little-endian bytes and the fields. read and write use the
 * same offsets and widths, so a trailer that is written and then read back comes out unchanged.
 */
#include "engine/video/image/codecs/QimgTrailer.h"

#include "engine/core/base/ByteOrder.h"

#include <cstring>

namespace qe {

QimgTrailer QimgTrailer::read(const u8* bytes)
{
    // bytes must hold kSize readable bytes. Nothing is validated here: magic, version and part
    // types come back as stored, and the caller judges them.
    QimgTrailer trailer;
    trailer.marginLeft = readU16Le(bytes + 2);
    trailer.marginTop = readU16Le(bytes + 4);
    trailer.marginRight = readU16Le(bytes + 6);
    trailer.marginBottom = readU16Le(bytes + 8);
    trailer.colorPartSize = readU32Le(bytes + 16);
    trailer.alphaType = bytes[20];
    trailer.colorType = bytes[21];
    trailer.flag = bytes[22];
    trailer.colorFormat = readU16Le(bytes + 24);
    trailer.version = readU16Le(bytes + 26);
    trailer.magic = readU32Le(bytes + 28);
    return trailer;
}

void QimgTrailer::write(u8* bytes) const
{
    std::memset(bytes, 0, kSize);
    writeU16Le(bytes + 2, marginLeft);
    writeU16Le(bytes + 4, marginTop);
    writeU16Le(bytes + 6, marginRight);
    writeU16Le(bytes + 8, marginBottom);
    writeU32Le(bytes + 16, colorPartSize);
    bytes[20] = alphaType;
    bytes[21] = colorType;
    bytes[22] = flag;
    writeU16Le(bytes + 24, colorFormat);
    writeU16Le(bytes + 26, version);
    writeU32Le(bytes + 28, magic);
}

} // namespace qe
