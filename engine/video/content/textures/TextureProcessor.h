#pragma once

// Makes ImageTextures ('itex') from image files through the current video
// driver. When the driver goes, the cached textures drop their driver
// textures; when a real driver comes, each is rebuilt from its image file,
// so the ImageTexture objects that nodes hold stay valid throughout.

#include "engine/video/content/manager/VideoDriverProcessor.h"
#include "engine/video/content/textures/ImageTexture.h"

namespace qe {

class TextureProcessor : public VideoDriverProcessor
{
public:
    explicit TextureProcessor(VideoDriver* driver) : VideoDriverProcessor(driver) {}

    // Rebuilt after the other types, which may hold textures.
    s32 getReloadOrder() const override { return 1; }
    u32 getContentType() const override { return ImageTexture::kContentType; }
    // Null without a driver, an image or a driver texture.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    bool save(CContentManager*, IContent*, IOutputFile*, const void*) override { return false; }
    void reload(Event* event, ContentCacheMap& cached) override;
};

} // namespace qe
