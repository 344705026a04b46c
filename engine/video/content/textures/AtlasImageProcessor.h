#pragma once

// Makes an AtlasImage ('atex') that covers the whole of one image file's
// texture. Sub-images of atlases come from atlas collections instead, which
// add them to the cache under their own names.

#include "engine/video/content/manager/VideoDriverProcessor.h"
#include "engine/video/content/textures/AtlasImage.h"

namespace qe {

class AtlasImageProcessor : public VideoDriverProcessor
{
public:
    explicit AtlasImageProcessor(VideoDriver* driver) : VideoDriverProcessor(driver) {}

    u32 getContentType() const override { return AtlasImage::kContentType; }
    // Null when the texture does not load or holds no driver texture.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    bool save(CContentManager*, IContent*, IOutputFile*, const void*) override { return false; }
    void reload(Event*, ContentCacheMap&) override {}
};

} // namespace qe
