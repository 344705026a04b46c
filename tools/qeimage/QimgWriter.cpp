/*
 * Encodes a picture as a combined-image file laid out as the colour part, then an optional alpha
 * part, then a fixed-size trailer. makeQimg first rejects option combinations that do not fit
 * together. It then has colorPart and alphaPart pick an encoder for each part type, and writes the
 * part types, the colour part's size, the format, the flag, the margins and the version into the
 * trailer. trimTransparentMargins stands apart: it yields a cropped picture and the margins, which
 * a caller can put into QimgOptions before calling makeQimg.
 */
#include "tools/qeimage/QimgWriter.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/video/image/codecs/JpegImageWriter.h"
#include "engine/video/image/codecs/PngImageWriter.h"
#include "engine/video/image/Image.h"
#include "tools/qeimage/FixtureEncoders.h"

#include <algorithm>

namespace qe {

namespace {

// An image whose every channel holds the picture's alpha.
RefPtr<Image> alphaAsGrey(const Image& picture, ColorFormat format)
{
    // Every channel, alpha included, gets the same value, so an encoder that drops alpha (the
    // R8G8B8 PNG below) still keeps it as the grey level.
    RefPtr<Image> grey = makeRef<Image>(ContentKey(), format, picture.getSize());
    for (u32 y = 0; y < picture.getHeight(); ++y)
        for (u32 x = 0; x < picture.getWidth(); ++x) {
            const u32 a = picture.getPixel(x, y).getAlpha();
            grey->setPixel(x, y, color(a, a, a, a));
        }
    return grey;
}

// A raw part is 8 bytes of width and height as little-endian u32 values, followed by the image's
// pixel data exactly as stored, getImageDataSizeInBytes bytes long.
std::string rawPart(const Image& image)
{
    std::string part(8, '\0');
    writeU32Le(reinterpret_cast<u8*>(part.data()), image.getWidth());
    writeU32Le(reinterpret_cast<u8*>(part.data()) + 4, image.getHeight());
    part.append(reinterpret_cast<const char*>(image.getData()), image.getImageDataSizeInBytes());
    return part;
}

std::string colorPart(const Image& picture, const QimgOptions& options)
{
    switch (options.colorType) {
    case QimgPartType::Raw:
        return rawPart(*redrawnAs(picture, options.format));
    case QimgPartType::Png: {
        // The PNG keeps alpha only when no separate alpha part will hold it and the target format
        // has alpha bits. A format whose alpha mask is zero is written as R8G8B8.
        const bool keepAlpha = options.alphaType == QimgPartType::None && colorMasks(options.format).alpha != 0;
        return writeToBytes(PngImageWriter(),
                            *redrawnAs(picture, keepAlpha ? ColorFormat::A8R8G8B8 : ColorFormat::R8G8B8), 0);
    }
    case QimgPartType::Jpeg:
        // A JPEG colour part is always RGB, whatever options.format says, and uses
        // options.quality.
        return writeToBytes(JpegImageWriter(), *redrawnAs(picture, ColorFormat::R8G8B8), options.quality);
    case QimgPartType::None:
        break;
    }
    // Reached only for None, which makeQimg rejects before calling here. The empty result would
    // also count as a failed encode.
    return std::string();
}

std::string alphaPart(const Image& picture, const QimgOptions& options)
{
    switch (options.alphaType) {
    case QimgPartType::Raw:
        // Raw alpha is stored as A8R8G8B8 grey pixels, which is why makeQimg requires that format
        // for a raw alpha part.
        return rawPart(*alphaAsGrey(picture, ColorFormat::A8R8G8B8));
    case QimgPartType::Png:
        return writeToBytes(PngImageWriter(), *alphaAsGrey(picture, ColorFormat::R8G8B8), 0);
    case QimgPartType::Jpeg:
        return encodeAlphaJpeg(picture, options.quality);
    case QimgPartType::None:
        break;
    }
    // None gives an empty part, which makeQimg accepts because no alpha part was asked for.
    return std::string();
}

} // namespace

std::string makeQimg(const Image& picture, const QimgOptions& options, std::string& error)
{
    // A bit count of zero marks a format value that is not one of the known colour formats.
    if (bitsPerPixel(options.format) == 0) {
        error = "unknown colour format";
        return std::string();
    }
    if (options.colorType == QimgPartType::None) {
        error = "the colour part needs a type";
        return std::string();
    }
    if (options.alphaType == QimgPartType::Raw && options.format != ColorFormat::A8R8G8B8) {
        error = "a raw alpha part is read only with the A8R8G8B8 format";
        return std::string();
    }
    if (options.colorType == QimgPartType::Jpeg && options.alphaType == QimgPartType::None &&
        options.format == ColorFormat::A4R4G4B4) {
        // The loader has no conversion from a JPEG's RGB straight to A4R4G4B4.
        error = "a JPEG colour part in A4R4G4B4 needs an alpha part";
        return std::string();
    }
    const std::string color = colorPart(picture, options);
    const std::string alpha = alphaPart(picture, options);
    // An empty alpha result is an error only when an alpha part was requested. An empty colour
    // part is always an error.
    if (color.empty() || (options.alphaType != QimgPartType::None && alpha.empty())) {
        error = "could not encode a part";
        return std::string();
    }

    QimgTrailer trailer;
    // The margins are narrowed to u16, so values outside 0..65535 are stored modulo 65536.
    trailer.marginLeft = static_cast<u16>(options.marginBefore.x);
    trailer.marginTop = static_cast<u16>(options.marginBefore.y);
    trailer.marginRight = static_cast<u16>(options.marginAfter.x);
    trailer.marginBottom = static_cast<u16>(options.marginAfter.y);
    // The two parts lie back to back, and this length is the only boundary recorded between them.
    trailer.colorPartSize = static_cast<u32>(color.size());
    trailer.alphaType = static_cast<u8>(options.alphaType);
    trailer.colorType = static_cast<u8>(options.colorType);
    trailer.flag = options.flag ? 1 : 0;
    trailer.colorFormat = static_cast<u16>(options.format);
    trailer.version = options.version;
    u8 trailerBytes[QimgTrailer::kSize];
    trailer.write(trailerBytes);
    // The trailer goes last, after both parts, and is always QimgTrailer::kSize bytes.
    return color + alpha + std::string(reinterpret_cast<const char*>(trailerBytes), QimgTrailer::kSize);
}

TrimmedPicture trimTransparentMargins(const Image& picture)
{
    const s32 width = static_cast<s32>(picture.getWidth());
    const s32 height = static_cast<s32>(picture.getHeight());
    // The rectangle starts inverted (left = width, right = 0), so the first visible pixel sets all
    // four edges and later ones only widen it. For a 4x4 picture whose only visible pixel is
    // (1,2), it ends as x 1..2, y 2..3.
    rectInt visible(width, height, 0, 0);
    for (s32 y = 0; y < height; ++y)
        for (s32 x = 0; x < width; ++x)
            if (picture.getPixel(static_cast<u32>(x), static_cast<u32>(y)).getAlpha() != 0) {
                visible.x0 = std::min(visible.x0, x);
                visible.y0 = std::min(visible.y0, y);
                visible.x1 = std::max(visible.x1, x + 1);
                visible.y1 = std::max(visible.y1, y + 1);
            }
    // When no pixel is visible, the top-left pixel is kept (nothing for a zero-sized picture). A
    // 4x4 picture then gets margins (0,0) before and (3,3) after.
    if (visible.isEmpty())
        visible = rectInt(0, 0, width > 0 ? 1 : 0, height > 0 ? 1 : 0);

    TrimmedPicture trimmed;
    trimmed.picture =
        makeRef<Image>(ContentKey(), picture.getColorFormat(),
                       size2du(static_cast<u32>(visible.getWidth()), static_cast<u32>(visible.getHeight())));
    for (s32 y = visible.y0; y < visible.y1; ++y)
        for (s32 x = visible.x0; x < visible.x1; ++x)
            trimmed.picture->setPixel(static_cast<u32>(x - visible.x0), static_cast<u32>(y - visible.y0),
                                      picture.getPixel(static_cast<u32>(x), static_cast<u32>(y)));
    trimmed.marginBefore = vector2di(visible.x0, visible.y0);
    // The right and bottom margins are what lies past the visible edge. In the 4x4 example with
    // pixel (1,2), this gives (4-2, 4-3) = (2,1).
    trimmed.marginAfter = vector2di(width - visible.x1, height - visible.y1);
    return trimmed;
}

} // namespace qe
