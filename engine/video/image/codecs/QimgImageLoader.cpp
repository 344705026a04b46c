/*
 * Decodes a qimg file from the trailer at its end. The trailer gives the colour format, each
 * part's encoding, the colour part's length, and the flag and margins. The colour part, starting
 * at offset 0, and the alpha part, running from there to the trailer, are each decoded through a
 * window over the file as raw pixels, PNG or JPEG. An alpha part is merged into an A8R8G8B8 copy
 * of the colour picture, and the result is converted to the trailer's format when it differs.
 */
#include "engine/video/image/codecs/QimgImageLoader.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/WindowReadFile.h"
#include "engine/core/system/Logger.h"
#include "engine/video/image/codecs/AlphaMerge.h"
#include "engine/video/image/codecs/JpegImageLoader.h"
#include "engine/video/image/codecs/PngImageLoader.h"
#include "engine/video/image/codecs/QimgTrailer.h"
#include "engine/video/image/Image.h"

#include <cstring>

namespace qe {

namespace {

constexpr s32 kRawHeaderSize = 8;

// Pixels not in the file stay zero.
RefPtr<Image> decodeRaw(IInputFile* file, ColorFormat format, const ContentKey& key)
{
    u8 header[kRawHeaderSize];
    if (file->read(header, kRawHeaderSize) != kRawHeaderSize)
        return nullptr;
    // The raw header holds width then height, each as a little-endian u32.
    const size2du size(readU32Le(header), readU32Le(header + 4));
    if (!Image::isSizeSupported(size))
        return nullptr;
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image(key, format, size));
    if (!image->getData())
        return nullptr;
    const s32 wanted = static_cast<s32>(image->getImageDataSizeInBytes());
    const s32 got = file->read(image->getData(), wanted);
    // A short read keeps what arrived and zeroes the rest. For example, 100 of 400 bytes leaves
    // the last 300 zero.
    if (got != wanted) {
        logLine(LogLevel::WRN, "", file->getFileName() + " RAW data size mismatch!");
        std::memset(image->getData() + got, 0, static_cast<size_t>(wanted - got));
    }
    return image;
}

RefPtr<Image> decodePart(u8 type, ColorFormat format, IInputFile* file, const ContentKey& key)
{
    // An unknown type byte gives null, which the callers treat as a part that does not decode.
    switch (static_cast<QimgPartType>(type)) {
    case QimgPartType::Raw:
        return decodeRaw(file, format, key);
    case QimgPartType::Png:
        return RefPtr<Image>::adopt(PngImageLoader::decode(file, key));
    case QimgPartType::Jpeg:
        return RefPtr<Image>::adopt(JpegImageLoader::decode(file, key));
    default:
        return nullptr;
    }
}

RefPtr<Image> decodeWindow(IInputFile* file, s32 start, s32 size, const char16_t* name, u8 type, ColorFormat format,
                           const ContentKey& key)
{
    const RefPtr<WindowReadFile> window = makeRef<WindowReadFile>(file, start, size, stringw(name));
    return decodePart(type, format, window.get(), key);
}

} // namespace

bool QimgImageLoader::supportsExtension(const stringw& extension) const
{
    return extension == u"qimg";
}

bool QimgImageLoader::probe(IInputFile* file) const
{
    // Reads the last 4 bytes and leaves the position after them.
    if (!file || file->getSize() < static_cast<s32>(QimgTrailer::kSize))
        return false;
    u8 magic[4];
    return file->seek(file->getSize() - 4) && file->read(magic, 4) == 4 && readU32Le(magic) == QimgTrailer::kMagic;
}

Image* QimgImageLoader::load(IInputFile* file, const ContentKey& key) const
{
    if (!file)
        return nullptr;
    const s32 size = file->getSize();
    const s32 trailerSize = static_cast<s32>(QimgTrailer::kSize);
    if (size < trailerSize)
        return nullptr;
    u8 bytes[QimgTrailer::kSize];
    if (!file->seek(size - trailerSize) || file->read(bytes, trailerSize) != trailerSize)
        return nullptr;
    const QimgTrailer trailer = QimgTrailer::read(bytes);
    const ColorFormat format = static_cast<ColorFormat>(trailer.colorFormat);
    const s32 partsEnd = size - trailerSize;
    // Keeping colorPartSize at most partsEnd means the alpha window's length, partsEnd -
    // colorPartSize, is never negative.
    if (trailer.version > QimgTrailer::kNewestVersion || bitsPerPixel(format) == 0 ||
        trailer.colorPartSize > static_cast<u32>(partsEnd))
        return nullptr;
    const s32 colorPartSize = static_cast<s32>(trailer.colorPartSize);

    RefPtr<Image> colour = decodeWindow(file, 0, colorPartSize, u"rgb.qimg", trailer.colorType, format, key);
    if (!colour)
        return nullptr;

    // The alpha part is read only when the trailer names one and the format has an alpha mask. If
    // that part fails to decode, it is skipped and the colour picture stands as it is.
    if (trailer.alphaType != static_cast<u8>(QimgPartType::None) && colorMasks(format).alpha != 0) {
        const RefPtr<Image> alpha =
            decodeWindow(file, colorPartSize, partsEnd - colorPartSize, u"alpha.qimg", trailer.alphaType, format, key);
        if (alpha) {
            // mergeAlphaChannel writes into an A8R8G8B8 image, so a colour part decoded in another
            // format is converted first.
            if (colour->getColorFormat() != ColorFormat::A8R8G8B8)
                colour = RefPtr<Image>::adopt(new Image(key, ColorFormat::A8R8G8B8, colour.get()));
            mergeAlphaChannel(*colour, *alpha);
        }
    }

    // Uses the colour image itself when its format already matches, and a converted copy
    // otherwise. For example, a JPEG colour part, which decodes as R8G8B8, with a trailer format
    // of A1R5G5B5 and no alpha part gets copied into A1R5G5B5.
    RefPtr<Image> result =
        colour->getColorFormat() == format ? colour : RefPtr<Image>::adopt(new Image(key, format, colour.get()));
    if (!result->getData())
        return nullptr;
    // Any nonzero flag byte in the trailer is stored as 1.
    result->setFlag(trailer.flag != 0 ? 1 : 0);
    // Only the margins version sets margins here; other versions leave them as the image already
    // has them.
    if (trailer.version == QimgTrailer::kVersionWithMargins)
        result->setMargins(vector2di(trailer.marginLeft, trailer.marginTop),
                           vector2di(trailer.marginRight, trailer.marginBottom));
    // detach hands the reference to the caller without releasing it.
    return result.detach();
}

} // namespace qe
