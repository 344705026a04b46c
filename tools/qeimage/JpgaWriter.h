#pragma once

// Writes JPEG-with-alpha (".jpga") files: the colour as an RGB JPEG and the
// alpha as a greyscale JPEG behind the 12-byte header.

#include "engine/core/base/Types.h"

#include <string>

namespace qe {

class Image;

// The picture (any format) as a JPEG-with-alpha file; empty when an encoder
// fails. version is the header's, for making files the loader refuses.
std::string makeJpga(const Image& picture, s32 colorQuality, s32 alphaQuality, u32 version = 256);

} // namespace qe
