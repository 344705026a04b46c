/*
 * Decodes a JPEG-with-alpha file. It reads the header, then decodes the colour JPEG and the alpha
 * JPEG through windows over the one file. The colour picture is copied into an A8R8G8B8 image, and
 * mergeAlphaChannel fills in its alpha. Both parts must decode, or nothing is returned.
 */
#include "engine/video/image/codecs/JpgaImageLoader.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/WindowReadFile.h"
#include "engine/video/image/codecs/AlphaMerge.h"
#include "engine/video/image/codecs/JpegImageLoader.h"
#include "engine/video/image/Image.h"

namespace qe {

namespace {

// Passes end - start as the window's length. Both callers keep start at or below end, thanks to
// the offset check in load.
RefPtr<Image> decodeWindow(IInputFile* file, s32 start, s32 end, const char16_t* name)
{
    const RefPtr<WindowReadFile> window = makeRef<WindowReadFile>(file, start, end - start, stringw(name));
    return RefPtr<Image>::adopt(JpegImageLoader::decode(window.get(), ContentKey()));
}

} // namespace

bool JpgaImageLoader::supportsExtension(const stringw& extension) const
{
    return extension == u"jpga";
}

bool JpgaImageLoader::probe(IInputFile* file) const
{
    u8 magic[4];
    return file && file->read(magic, 4) == 4 && readU32Le(magic) == kMagic;
}

Image* JpgaImageLoader::load(IInputFile* file, const ContentKey& key) const
{
    if (!file)
        return nullptr;
    u8 header[kHeaderSize];
    if (file->read(header, kHeaderSize) != static_cast<s32>(kHeaderSize) || readU32Le(header + 4) != kVersion)
        return nullptr;
    const u32 alphaOffset = readU32Le(header + 8);
    const s32 size = file->getSize();
    // Rejects an offset before the header's end or past the file's end, so both window lengths are
    // zero or more.
    if (alphaOffset < kHeaderSize || alphaOffset > static_cast<u32>(size))
        return nullptr;

    const RefPtr<Image> colour = decodeWindow(file, kHeaderSize, static_cast<s32>(alphaOffset), u"rgb.jpga");
    if (!colour)
        return nullptr;
    const RefPtr<Image> alpha = decodeWindow(file, static_cast<s32>(alphaOffset), size, u"alpha.jpga");
    if (!alpha)
        return nullptr;

    // Builds the A8R8G8B8 result from the colour picture. A missing pixel buffer counts as
    // failure, and the result is released.
    Image* result = new Image(key, ColorFormat::A8R8G8B8, colour.get());
    if (!result->getData()) {
        result->release();
        return nullptr;
    }
    mergeAlphaChannel(*result, *alpha);
    return result;
}

} // namespace qe
