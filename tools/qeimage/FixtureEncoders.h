#pragma once

// Encoders that write PNG and JPEG streams in shapes the engine's own writers
// never produce (palettes, greyscale, 16-bit samples, interlacing,
// progressive scans, Exif instead of JFIF), straight through libpng and
// libjpeg. They make test fixtures and fuzzer seeds.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"
#include "engine/video/image/ColorFormat.h"

#include <string>
#include <vector>

namespace qe {

struct PngPicture
{
    u32 width = 0;
    u32 height = 0;
    int bitDepth = 8;
    int colorType = 0; // a PNG_COLOR_TYPE_* value
    bool interlaced = false;
    // Packed sample bytes of each row as PNG stores them (16-bit samples big-endian).
    std::vector<std::vector<u8>> rows;
    std::vector<u8> palette;      // red, green, blue per entry
    std::vector<u8> transparency; // tRNS: an alpha per palette entry, or the key colour's samples
};

// The PNG file, or empty when libpng refuses the picture.
std::string encodePng(const PngPicture& picture);

struct JpegPicture
{
    u32 width = 0;
    u32 height = 0;
    int components = 3;      // 1 greyscale, 3 RGB
    std::vector<u8> samples; // width x height x components, rows first
    int quality = 90;
    bool progressive = false;
    bool exifInsteadOfJfif = false; // an APP1 "Exif" marker and no JFIF header
};

// The JPEG file, or empty when libjpeg refuses the picture.
std::string encodeJpeg(const JpegPicture& picture);

class Image;
class ImageWriter;

// A copy of picture in format, made pixel by pixel through getPixel and
// setPixel: the picture as that format keeps it.
RefPtr<Image> redrawnAs(const Image& picture, ColorFormat format);

// The picture's alpha channel as a greyscale JPEG.
std::string encodeAlphaJpeg(const Image& picture, s32 quality);

// What one of the engine's writers makes of image; empty when it fails.
// name is the output file's name that the writer sees.
std::string writeToBytes(const ImageWriter& writer, const Image& image, s32 quality,
                         const stringw& name = stringw("image.bin"));

} // namespace qe
