#pragma once

// Loads atlas collections ('atxc') and saves them in the same form.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

class FileSystem;

class AtlasCollectionProcessor : public IContentProcessor
{
public:
    // Takes a reference to fileSystem (may be null: nothing loads).
    explicit AtlasCollectionProcessor(FileSystem* fileSystem);
    ~AtlasCollectionProcessor() override;

    u32 getContentType() const override { return AtlasTextureCollection::kContentType; }
    // The collection, also when it holds nothing; null only without a reader.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    bool save(CContentManager* manager, IContent* content, IOutputFile* file, const void* params) override;
    void reload(Event*, ContentCacheMap&) override {}

private:
    RefPtr<FileSystem> m_fileSystem;
};

} // namespace qe
