#pragma once

// The PNG decoder. Every colour type and bit depth comes out as 8-bit RGB
// (an R8G8B8 image) or, with alpha or a transparency chunk, as A8R8G8B8.

#include "engine/video/image/ImageLoader.h"

namespace qe {

class PngImageLoader : public ImageLoader
{
public:
    // "png".
    bool supportsExtension(const stringw& extension) const override;

    // The first 8 bytes are the PNG signature.
    bool probe(IInputFile* file) const override;

    Image* load(IInputFile* file, const ContentKey& key) const override { return decode(file, key); }

    // The decoder itself, also used for the parts of combined images. Every
    // failure logs one ERR line and gives null.
    static Image* decode(IInputFile* file, const ContentKey& key);
};

} // namespace qe
