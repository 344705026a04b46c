#pragma once

// Loads sound packs ('sndp'). The packs are made through makeSoundPack, whose
// maker the layer that defines them installs; while a pack is read its file
// is on the content manager's directory stack, so that its sound files are
// named relative to its folder.

#include "engine/audio/driver/ISoundPack.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

class FileSystem;

class SoundPackProcessor : public IContentProcessor
{
public:
    // Takes a reference to fileSystem (may be null: nothing loads).
    explicit SoundPackProcessor(FileSystem* fileSystem);
    ~SoundPackProcessor() override;

    u32 getContentType() const override { return ISoundPack::kContentType; }
    // The pack, also when the file holds no cues; null without a reader or
    // without a pack maker.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    // What the pack's own save answers: packs are not written back.
    bool save(CContentManager* manager, IContent* content, IOutputFile* file, const void* params) override;
    void reload(Event*, ContentCacheMap&) override {}

private:
    RefPtr<FileSystem> m_fileSystem;
};

} // namespace qe
