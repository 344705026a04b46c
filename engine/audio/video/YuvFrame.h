#pragma once

// A decoded video picture as three planes of 8-bit samples (luma, blue and
// red chroma), borrowed from the decoder that made them, and its conversion
// into an engine image with integer arithmetic only.

#include "engine/core/base/Types.h"

namespace qe {

class Image;

struct YuvPlane
{
    const u8* data = nullptr;
    // Bytes from one row to the next; negative for planes stored bottom-up.
    s32 stride = 0;
    u32 width = 0;
    u32 height = 0;
};

struct YuvFrame
{
    YuvPlane luma;
    YuvPlane blue;
    YuvPlane red;

    bool isEmpty() const { return !luma.data || luma.width == 0 || luma.height == 0; }
};

// Writes the whole luma array of frame into the top-left of image, with the
// video range mapped to full range (the usual 8-bit studio-swing formulas).
// Chroma may have half the luma resolution in either direction; each chroma
// sample then covers two luma samples. Only A8R8G8B8 (opaque alpha) and
// R8G8B8 images are written. Nothing is written, and false returned, for an
// empty frame, chroma planes too small for the luma plane, an image without
// pixels or one smaller than the luma plane, or another format.
bool copyYuvFrameToImage(const YuvFrame& frame, Image* image);

} // namespace qe
