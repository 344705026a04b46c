#pragma once

// The content processors of particle emitter files ('pemt') and particle
// collection files ('prtc'). They live with the emitters, above the content
// layer, and join the processors manager through registerParticleProcessors.
// A file is read with its folder as the content manager's current directory.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/nodes/particles/BaseEmitter.h"
#include "engine/nodes/particles/ParticleCollection.h"
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

class CContentProcessorsManager;
class FileSystem;

class ParticleEmitterProcessor : public IContentProcessor
{
public:
    // Takes a reference to fileSystem (null: nothing loads or saves).
    explicit ParticleEmitterProcessor(FileSystem* fileSystem);
    ~ParticleEmitterProcessor() override;

    u32 getContentType() const override { return BaseEmitter::kContentType; }
    // The emitter of the file's first "ParticleEmitter" element, registered
    // with the manager under its name when it has one; null when the file
    // has no such element or its type is not registered.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    bool save(CContentManager* manager, IContent* content, IOutputFile* file, const void* params) override;
    void reload(Event*, ContentCacheMap&) override {}

private:
    RefPtr<FileSystem> m_fileSystem;
};

class ParticleCollectionProcessor : public IContentProcessor
{
public:
    explicit ParticleCollectionProcessor(FileSystem* fileSystem);
    ~ParticleCollectionProcessor() override;

    u32 getContentType() const override { return ParticleCollection::kContentType; }
    // The collection, named after the file, also when it holds no emitter;
    // null only without a reader.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    bool save(CContentManager* manager, IContent* content, IOutputFile* file, const void* params) override;
    void reload(Event*, ContentCacheMap&) override {}

private:
    RefPtr<FileSystem> m_fileSystem;
};

// Adds both processors, over the manager's file system.
void registerParticleProcessors(CContentProcessorsManager& processors);

} // namespace qe
