#pragma once

// Helpers for the image tests: pictures with known pixels, decoding bytes
// through one loader or the registry, and colour comparison with a tolerance
// for lossy formats. Header-only; for programs that link the rendering base.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoader.h"
#include "engine/video/image/ImageLoaderRegistry.h"
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qe::test {

// A picture whose pixel (x, y) is gradientColor(x, y): smooth, so that JPEG
// keeps it close, with alpha falling from left to right.
inline color gradientColor(u32 x, u32 y)
{
    return color(255 - x * 8, x * 8, y * 8, 128 + x * 2);
}

inline RefPtr<Image> makeGradient(u32 width, u32 height, ColorFormat format = ColorFormat::A8R8G8B8)
{
    RefPtr<Image> image = makeRef<Image>(ContentKey(), format, size2du(width, height));
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
            image->setPixel(x, y, gradientColor(x, y));
    return image;
}

// bytes as a file named name, through one loader's load or the registry.
inline RefPtr<Image> decodeWith(const ImageLoader& loader, const std::string& bytes,
                                const char16_t* name = u"image.bin")
{
    const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(memoryFile(bytes, name));
    return RefPtr<Image>::adopt(loader.load(file.get(), ContentKey()));
}

inline RefPtr<Image> decodeWithRegistry(const std::string& bytes, const char16_t* name)
{
    const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(memoryFile(bytes, name));
    return RefPtr<Image>::adopt(getImageLoaderRegistry().load(file.get(), ContentKey()));
}

// The largest difference between two colours in any of the four channels.
inline u32 channelDistance(color a, color b)
{
    u32 distance = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const int difference =
            static_cast<int>((a.value >> shift) & 0xFF) - static_cast<int>((b.value >> shift) & 0xFF);
        distance = std::max(distance, static_cast<u32>(std::abs(difference)));
    }
    return distance;
}

// The largest channelDistance over all pixels; alpha is compared only with compareAlpha.
inline u32 pictureDistance(const Image& a, const Image& b, bool compareAlpha)
{
    u32 distance = 0;
    const u32 alphaMask = compareAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (u32 y = 0; y < a.getHeight(); ++y)
        for (u32 x = 0; x < a.getWidth(); ++x)
            distance = std::max(distance, channelDistance(color(a.getPixel(x, y).value & alphaMask),
                                                          color(b.getPixel(x, y).value & alphaMask)));
    return distance;
}

} // namespace qe::test
