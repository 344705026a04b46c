#pragma once

// Loads images ('imag') through the engine's image loader registry and
// saves them through its writers.

#include "engine/video/content/manager/IContentProcessor.h"
#include "engine/video/image/Image.h"

namespace qe {

class ImageProcessor : public IContentProcessor
{
public:
    u32 getContentType() const override { return kImageContentType; }
    // Logs "Can't load image: " with the file's name when nothing decodes it.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    // params points to an s32 quality, or is null for the default.
    bool save(CContentManager* manager, IContent* content, IOutputFile* file, const void* params) override;
    void reload(Event*, ContentCacheMap&) override {}
};

} // namespace qe
