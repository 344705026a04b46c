#pragma once

// The 32-byte trailer that ends a combined image (".qimg") file. The file is
// the colour part, then the alpha part (possibly empty), then the trailer;
// each part is raw pixels, a whole PNG file or a whole JPEG file. A raw part
// is u32 width, u32 height and the unpadded pixel rows in the trailer's
// colour format. Numbers are little-endian.
//
// Trailer layout, from its first byte:
//   0  2 bytes reserved        16  u32 size of the colour part
//   2  u16 margin left         20  u8 alpha part type (QimgPartType)
//   4  u16 margin top          21  u8 colour part type
//   6  u16 margin right        22  u8 flag
//   8  u16 margin bottom       23  reserved
//  10  6 bytes reserved        24  u16 colour format of the result
//                              26  u16 version
//                              28  u32 magic, so the file ends "GMIQ"

#include "engine/core/base/Types.h"

namespace qe {

enum class QimgPartType : u8
{
    None = 0, // alpha only: no alpha part
    Raw = 1,
    Png = 2,
    Jpeg = 3,
};

struct QimgTrailer
{
    static constexpr u32 kSize = 32;
    // "QIMG" with the Q in the highest byte.
    static constexpr u32 kMagic = (u32('Q') << 24) | (u32('I') << 16) | (u32('M') << 8) | u32('G');
    // The first version whose margins are read; also the newest one loaded.
    static constexpr u16 kVersionWithMargins = 259;
    static constexpr u16 kNewestVersion = kVersionWithMargins;

    u16 marginLeft = 0;
    u16 marginTop = 0;
    u16 marginRight = 0;
    u16 marginBottom = 0;
    u32 colorPartSize = 0;
    u8 alphaType = 0; // a QimgPartType value, as stored
    u8 colorType = 0;
    u8 flag = 0;
    u16 colorFormat = 0; // a ColorFormat value, as stored
    u16 version = kNewestVersion;
    u32 magic = kMagic;

    static QimgTrailer read(const u8* bytes);

    // Reserved bytes are written as 0.
    void write(u8* bytes) const;
};

} // namespace qe
