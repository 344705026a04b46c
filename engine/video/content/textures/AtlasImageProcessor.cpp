/*
 * Wraps the ImageTexture loaded from the file in an AtlasImage that covers the whole picture, with
 * that texture's trimmed margins.
 */
#include "engine/video/content/textures/AtlasImageProcessor.h"

#include "engine/video/content/manager/CContentManager.h"

namespace qe {

IContent* AtlasImageProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    if (!manager || !file)
        return nullptr;
    const RefPtr<ImageTexture> texture = manager->loadAs<ImageTexture>(ImageTexture::kContentType, file);
    const Texture* driverTexture = texture ? texture->getTexture() : nullptr;
    if (!driverTexture)
        return nullptr;
    const size2du& imageSize = driverTexture->getImageSize();
    const size2du& size = driverTexture->getSize();
    // A zero-sized driver texture would divide by zero below.
    if (size.width == 0 || size.height == 0)
        return nullptr;
    // The driver texture may be larger than its picture, so the rectangle covers only the picture:
    // a 300x200 picture in a 512x256 texture gives (0, 0, 0.5859375, 0.78125).
    const rect source(0.0f, 0.0f, static_cast<f32>(imageSize.width) / static_cast<f32>(size.width),
                      static_cast<f32>(imageSize.height) / static_cast<f32>(size.height));
    const vector2di& before = texture->getMarginBefore();
    const vector2di& after = texture->getMarginAfter();
    return new AtlasImage(key, texture.get(), source, vector2d(static_cast<f32>(before.x), static_cast<f32>(before.y)),
                          vector2d(static_cast<f32>(after.x), static_cast<f32>(after.y)));
}

} // namespace qe
