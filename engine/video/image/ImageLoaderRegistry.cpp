/*
 * Builds the registry's fixed lists of loaders and writers and chooses among them. Loading runs
 * two passes over the loaders, first by lower-cased extension and then by content probe, and
 * rewinds the file before every probe and load. Writing takes the first writer that accepts the
 * file name and succeeds. The registry releases every codec it created.
 */
#include "engine/video/image/ImageLoaderRegistry.h"

#include "engine/core/io/PathUtil.h"
#include "engine/core/system/EngineServices.h"
#include "engine/video/image/codecs/JpegImageLoader.h"
#include "engine/video/image/codecs/JpegImageWriter.h"
#include "engine/video/image/codecs/JpgaImageLoader.h"
#include "engine/video/image/codecs/PngImageLoader.h"
#include "engine/video/image/codecs/PngImageWriter.h"
#include "engine/video/image/codecs/QimgImageLoader.h"
#include "engine/video/image/Image.h"
#include "engine/video/image/ImageLoader.h"
#include "engine/video/image/ImageWriter.h"

namespace qe {

namespace {

// Only A to Z are lowered and other characters, non-ASCII letters included, pass through
// unchanged, so "JPG" becomes "jpg".
stringw asciiLowerCase(stringw text)
{
    for (u32 i = 0; i < text.size(); ++i)
        if (text[i] >= u'A' && text[i] <= u'Z')
            text[i] = static_cast<wchar>(text[i] - u'A' + u'a');
    return text;
}

} // namespace

ImageLoaderRegistry::ImageLoaderRegistry()
{
    // The order decides which loader gets a file first.
    m_loaders.push_back(new JpegImageLoader);
    m_loaders.push_back(new JpgaImageLoader);
    m_loaders.push_back(new PngImageLoader);
    m_loaders.push_back(new QimgImageLoader);
    m_writers.push_back(new JpegImageWriter);
    m_writers.push_back(new PngImageWriter);
}

ImageLoaderRegistry::~ImageLoaderRegistry()
{
    for (ImageLoader* loader : m_loaders)
        loader->release();
    for (ImageWriter* writer : m_writers)
        writer->release();
}

Image* ImageLoaderRegistry::load(IInputFile* file, const ContentKey& key) const
{
    if (!file)
        return nullptr;
    const stringw extension = asciiLowerCase(getFileExtension(file->getFileName()));
    for (ImageLoader* loader : m_loaders) {
        if (!loader->supportsExtension(extension))
            continue;
        // The file is rewound before each attempt, since a failed load may leave the position
        // anywhere.
        file->seek(0);
        if (Image* image = loader->load(file, key))
            return image;
    }
    // Loaders that already failed by extension are tried again here if their probe matches.
    for (ImageLoader* loader : m_loaders) {
        file->seek(0);
        if (!loader->probe(file))
            continue;
        // The file is rewound again, because probe may have moved the position.
        file->seek(0);
        if (Image* image = loader->load(file, key))
            return image;
    }
    return nullptr;
}

bool ImageLoaderRegistry::write(const Image* image, IOutputFile* file, const s32* quality) const
{
    if (!file)
        return false;
    const s32 chosenQuality = quality ? *quality : kDefaultQuality;
    // write is called only on a writer that takes the name, and a writer that fails lets the next
    // one try.
    for (ImageWriter* writer : m_writers)
        if (writer->supportsExtension(file->getFileName()) && writer->write(file, image, chosenQuality))
            return true;
    return false;
}

ImageLoaderRegistry* EngineServices::getImageLoaderRegistry()
{
    return made(m_imageLoaders);
}

ImageLoaderRegistry& getImageLoaderRegistry()
{
    return *EngineServices::instance()->getImageLoaderRegistry();
}

} // namespace qe
