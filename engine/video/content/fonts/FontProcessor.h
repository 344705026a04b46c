#pragma once

// Loads ".qfnt" fonts ('font'). Fonts are never saved.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/content/fonts/Font.h"
#include "engine/video/content/manager/VideoDriverProcessor.h"

namespace qe {

class FileSystem;

class FontProcessor : public VideoDriverProcessor
{
public:
    // Takes a reference to each argument that is not null.
    FontProcessor(FileSystem* fileSystem, VideoDriver* driver);
    ~FontProcessor() override;

    u32 getContentType() const override { return Font::kContentType; }
    // The font of the first "Font" element of type "Bitmap"; null when the
    // file has none.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    bool save(CContentManager*, IContent*, IOutputFile*, const void*) override { return false; }
    void reload(Event*, ContentCacheMap&) override {}

private:
    RefPtr<FileSystem> m_fileSystem;
};

} // namespace qe
