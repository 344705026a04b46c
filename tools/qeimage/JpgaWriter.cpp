#include "tools/qeimage/JpgaWriter.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/image/codecs/JpegImageWriter.h"
#include "engine/video/image/codecs/JpgaImageLoader.h"
#include "engine/video/image/Image.h"
#include "tools/qeimage/FixtureEncoders.h"

namespace qe {

std::string makeJpga(const Image& picture, s32 colorQuality, s32 alphaQuality, u32 version)
{
    const RefPtr<Image> rgb = makeRef<Image>(ContentKey(), ColorFormat::R8G8B8, picture.getSize());
    JpegPicture alpha;
    alpha.width = picture.getWidth();
    alpha.height = picture.getHeight();
    alpha.components = 1;
    alpha.quality = alphaQuality;
    for (u32 y = 0; y < picture.getHeight(); ++y)
        for (u32 x = 0; x < picture.getWidth(); ++x) {
            const color pixel = picture.getPixel(x, y);
            rgb->setPixel(x, y, pixel);
            alpha.samples.push_back(static_cast<u8>(pixel.getAlpha()));
        }
    const std::string colorJpeg = writeToBytes(JpegImageWriter(), *rgb, colorQuality);
    const std::string alphaJpeg = encodeJpeg(alpha);
    if (colorJpeg.empty() || alphaJpeg.empty())
        return std::string();

    u8 header[JpgaImageLoader::kHeaderSize];
    writeU32Le(header, JpgaImageLoader::kMagic);
    writeU32Le(header + 4, version);
    writeU32Le(header + 8, static_cast<u32>(JpgaImageLoader::kHeaderSize + colorJpeg.size()));
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + colorJpeg + alphaJpeg;
}

} // namespace qe
