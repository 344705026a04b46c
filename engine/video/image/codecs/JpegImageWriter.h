#pragma once

// The JPEG encoder: baseline JPEG of the image converted to R8G8B8. Used for
// images saved under a JPEG name and by the image tool.

#include "engine/video/image/ImageWriter.h"

namespace qe {

class JpegImageWriter : public ImageWriter
{
public:
    // The name's extension is "jpg" or "jpeg" in any case.
    bool supportsExtension(const stringw& fileName) const override;

    // quality 1 to 100; 0 means 75. A4R4G4B4 images are refused. libjpeg's
    // errors are logged and give false; the output grows as needed, so it is
    // never cut short. False also when the file takes fewer bytes than given.
    bool write(IOutputFile* file, const Image* image, s32 quality) const override;

    static constexpr s32 kQualityForZero = 75;
};

} // namespace qe
