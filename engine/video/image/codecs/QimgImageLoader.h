#pragma once

// The combined-image (".qimg") decoder: a colour part and an optional alpha
// part, each raw, PNG or JPEG, described by the trailer of QimgTrailer.h.
// The alpha part's first byte per pixel becomes the alpha of the result for
// the formats with alpha; the result has the trailer's colour format, flag
// and (from the margin version on) margins.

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
