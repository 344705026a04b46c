/*
 * Hands image loading and saving to the engine's image loader registry; neither direction uses the
 * content manager argument.
 */
#include "engine/video/content/textures/ImageProcessor.h"

#include "engine/core/io/IInputFile.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Logger.h"
#include "engine/video/image/ImageLoaderRegistry.h"

namespace qe {

IContent* ImageProcessor::load(CContentManager*, IInputFile* file, const ContentKey& key)
{
    Image* image = EngineServices::instance()->getImageLoaderRegistry()->load(file, key);
    // The warning needs the file's name, so a null file fails without a log line.
    if (!image && file)
        logLine(LogLevel::WRN, "Can't load image: ", string(file->getFileName()));
    return image;
}

bool ImageProcessor::save(CContentManager*, IContent* content, IOutputFile* file, const void* params)
{
    const auto* image = dynamic_cast<const Image*>(content);
    if (!image || !file)
        return false;
    // The registry gets params reinterpreted as an s32 pointer, null included.
    return EngineServices::instance()->getImageLoaderRegistry()->write(image, file, static_cast<const s32*>(params));
}

} // namespace qe
