#pragma once

// The JPEG-with-alpha (".jpga") decoder. The file is a 12-byte header (u32
// magic, u32 version, u32 offset of the alpha JPEG; little-endian), the colour
// JPEG, then the alpha JPEG whose red channel becomes the alpha of the
// A8R8G8B8 result.

#include "engine/video/image/ImageLoader.h"

namespace qe {

class JpgaImageLoader : public ImageLoader
{
public:
    // The bytes "AGPJ" read as a little-endian u32.
    static constexpr u32 kMagic = 0x4A504741;
    static constexpr u32 kVersion = 256;
    static constexpr u32 kHeaderSize = 12;

    // "jpga".
    bool supportsExtension(const stringw& extension) const override;

    // The 4 bytes at the file's position are the magic.
    bool probe(IInputFile* file) const override;

    // Null for another version, an alpha offset outside the file or a part
    // that does not decode. An alpha picture with fewer pixels than the colour
    // picture is ignored (the result is opaque).
    Image* load(IInputFile* file, const ContentKey& key) const override;
};

} // namespace qe
