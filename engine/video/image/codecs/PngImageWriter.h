#pragma once

// The PNG encoder: 8-bit RGBA for the formats with alpha, 8-bit RGB for the
// others, no interlacing. Used for screenshots and by the image tool.

#include "engine/video/image/ImageWriter.h"

namespace qe {

class PngImageWriter : public ImageWriter
{
public:
    // The name's extension is "png" in any case.
    bool supportsExtension(const stringw& fileName) const override;

    // The quality is not used. A4R4G4B4 images are written as RGBA with the
    // nibbles widened as getPixel reads them.
    bool write(IOutputFile* file, const Image* image, s32 quality) const override;
};

} // namespace qe
