/*
 * load turns an image file into an Image through the manager, then into a driver texture, then
 * into an ImageTexture named after the file. On driver removal, reload empties every cached
 * ImageTexture; on driver creation, it reloads each one's Image by that name and swaps in a new
 * driver texture.
 */
#include "engine/video/content/textures/TextureProcessor.h"

#include "engine/core/io/IInputFile.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/image/Image.h"

namespace qe {

IContent* TextureProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    if (!manager || !file)
        return nullptr;
    const RefPtr<Image> image = manager->loadAs<Image>(kImageContentType, file);
    VideoDriver* driver = getVideoDriver();
    if (!image || !driver)
        return nullptr;
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(image.get()));
    if (!texture)
        return nullptr;
    auto* result = new ImageTexture(key, file->getFileName(), texture.get());
    // The margins come from the Image and survive rebuilds, which swap only the texture.
    result->setMargins(image->getMarginBefore(), image->getMarginAfter());
    return result;
}

void TextureProcessor::reload(Event* event, ContentCacheMap& cached)
{
    if (!event)
        return;
    if (event->getTypeId() == VideoDriverRemovedEvent::kTypeId) {
        // Only the driver textures go; the ImageTexture objects stay cached for the next creation
        // event.
        for (auto it = cached.getIterator(); !it.atEnd(); ++it)
            if (auto* texture = dynamic_cast<ImageTexture*>(it->value))
                texture->setTexture(nullptr);
        return;
    }
    if (event->getTypeId() != VideoDriverCreatedEvent::kTypeId)
        return;
    // The event's driver only decides whether to rebuild; the textures are made through
    // getVideoDriver(), this processor's own driver.
    const VideoDriver* created = static_cast<VideoDriverCreatedEvent*>(event)->driver;
    // The null driver makes no textures: nothing to rebuild for it.
    if (!created || created->getDriverType() == DriverType::Null)
        return;
    for (auto it = cached.getIterator(); !it.atEnd(); ++it) {
        auto* texture = dynamic_cast<ImageTexture*>(it->value);
        CContentManager* manager = texture ? texture->getContentKey().getContentManager() : nullptr;
        if (!manager)
            continue;
        const RefPtr<Image> image = manager->loadAs<Image>(kImageContentType, texture->getName(), false);
        VideoDriver* driver = getVideoDriver();
        // A texture whose image no longer loads, or whose driver texture fails to build, keeps
        // none.
        if (!image || !driver)
            continue;
        const RefPtr<Texture> rebuilt = RefPtr<Texture>::adopt(driver->createTextureFromImage(image.get()));
        if (rebuilt)
            texture->setTexture(rebuilt.get());
    }
}

} // namespace qe
