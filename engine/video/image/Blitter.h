#pragma once

// The table-driven blitter: copies, fills and blends rectangles between
// images. Blit looks up the first routine that fits the operation and the two
// formats, clips, and runs it.

#include "engine/core/base/Types.h"
#include "engine/core/math/RectInt.h"

namespace qe {

class Image;

enum class BlitOp : u32
{
    End = 0, // closes the routine table
    Fill = 1,
    BlendColor = 2,
    Copy = 3,
    AlphaBlend = 4,
    ModulateAlphaBlend = 5,
};

// What a routine is handed: the clipped rectangles and where they start.
struct BlitJob
{
    rectInt destinationRect;
    rectInt sourceRect; // same size as destinationRect
    u32 argb = 0;
    const u8* source = nullptr; // first source pixel; null without a source image
    u8* destination = nullptr;  // first destination pixel
    u32 width = 0;
    u32 height = 0;
    u32 sourcePitch = 0; // width x destination bytes per pixel without a source image
    u32 destinationPitch = 0;
    u32 sourceBytesPerPixel = 0;
    u32 destinationBytesPerPixel = 0;
};

// Runs op on destination. source, clip, position and sourceRect may be null:
// the whole source, the whole destination, (0, 0). Without a source image the
// operation covers the destination from the position on, within the clip.
// False when no routine fits the formats or nothing is left after clipping;
// the clip and the source rectangle are first kept inside their images.
bool Blit(BlitOp op, Image* destination, const rectInt* clip, const vector2di* position, const Image* source,
          const rectInt* sourceRect, u32 argb);

} // namespace qe
