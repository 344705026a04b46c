#pragma once

// The JPEG decoder: every JPEG (greyscale too) comes out as an R8G8B8 image.
// A stream that ends early is closed with an end-of-image marker, so a
// truncated file still gives a picture.

#include "engine/video/image/ImageLoader.h"

namespace qe {

class JpegImageLoader : public ImageLoader
{
public:
    // "jpg" only.
    bool supportsExtension(const stringw& extension) const override;

    // Bytes 6 to 9 read "JFIF" (or the same letters reversed). Seeks to 6
    // and leaves the position there.
    bool probe(IInputFile* file) const override;

    Image* load(IInputFile* file, const ContentKey& key) const override { return decode(file, key); }

    // The decoder itself, from the file's position; also used for the parts
    // of combined and JPEG-with-alpha images. libjpeg's messages are logged.
    static Image* decode(IInputFile* file, const ContentKey& key);
};

} // namespace qe
