#pragma once

// Packs rectangles onto pages whose sides are powers of two, shelf by shelf,
// tallest first. Each page is the smallest that holds what is left, up to
// the largest side allowed; what does not fit goes on further pages. Power-
// of-two pages keep texture coordinates the same whether or not a driver
// pads textures. The atlas packer and the font generator share it.

#include "engine/core/base/Types.h"
#include "engine/core/math/Size2d.h"

#include <string>
#include <vector>

namespace qe {

struct PackedRectangle
{
    u32 page = 0;
    u32 x = 0;
    u32 y = 0;
};

struct PackedPages
{
    std::vector<PackedRectangle> placements; // one per input rectangle, same order
    std::vector<size2du> pages;
};

// False, with error set, when a rectangle is larger than maxSide (a power of
// two) or maxSide is not a power of two. padding pixels are kept between
// rectangles.
bool packRectangles(const std::vector<size2du>& sizes, u32 maxSide, u32 padding, PackedPages& result,
                    std::string& error);

} // namespace qe
