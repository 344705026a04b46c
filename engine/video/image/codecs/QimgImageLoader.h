#pragma once

// Loads ".qimg" files: a colour picture plus an optional alpha picture, each
// stored raw, as PNG or as JPEG, laid out as QimgTrailer.h says. For colour
// formats that carry alpha, the first byte of each alpha pixel is taken as
// that pixel's alpha. The result gets the trailer's colour format and flag,
// and its margins when the file's version stores them.

#include "engine/video/image/ImageLoader.h"

namespace qe {

class QimgImageLoader : public ImageLoader
{
public:
    // "qimg".
    bool supportsExtension(const stringw& extension) const override;

    // The file ends with the magic; files shorter than a trailer are refused.
    bool probe(IInputFile* file) const override;

    // Null for a file shorter than a trailer, a newer version, an unknown
    // colour format, a colour part that does not fit in the file, or a colour
    // part that does not decode. An alpha part with fewer pixels than the
    // colour part is ignored.
    Image* load(IInputFile* file, const ContentKey& key) const override;
};

} // namespace qe
