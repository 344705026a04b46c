/*
 * Builds a JPEG-with-alpha file in memory. The colour is redrawn as R8G8B8 and encoded as one
 * JPEG, the alpha is encoded as a second JPEG by encodeAlphaJpeg, and both follow a header holding
 * the magic, the version and the alpha JPEG's offset.
 */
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
    const std::string colorJpeg =
        writeToBytes(JpegImageWriter(), *redrawnAs(picture, ColorFormat::R8G8B8), colorQuality);
    const std::string alphaJpeg = encodeAlphaJpeg(picture, alphaQuality);
    if (colorJpeg.empty() || alphaJpeg.empty())
        return std::string();

    u8 header[JpgaImageLoader::kHeaderSize];
    writeU32Le(header, JpgaImageLoader::kMagic);
    writeU32Le(header + 4, version);
    // The alpha JPEG's offset is the header size plus the colour JPEG's length, because the alpha
    // JPEG sits right after both.
    writeU32Le(header + 8, static_cast<u32>(JpgaImageLoader::kHeaderSize + colorJpeg.size()));
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + colorJpeg + alphaJpeg;
}

} // namespace qe
