#pragma once

// Loads scene files ('snod') into node trees and saves trees back. The
// manager caches a loaded tree as a prototype and hands out clones, so a
// scene named by many "File" children is read once.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

class FileSystem;
class NodeFactory;

class SceneNodeProcessor : public IContentProcessor
{
public:
    // Takes a reference to each argument that is not null; without a factory
    // nothing loads.
    SceneNodeProcessor(FileSystem* fileSystem, NodeFactory* factory);
    ~SceneNodeProcessor() override;

    u32 getContentType() const override { return BaseNode::kContentType; }
    // The tree of the file's first "SceneNode" element whose class the
    // factory makes ("ClassOverride", else "Type"); null when there is none.
    IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) override;
    // Writes the XML header and the tree.
    bool save(CContentManager* manager, IContent* content, IOutputFile* file, const void* params) override;
    void reload(Event*, ContentCacheMap&) override {}

private:
    RefPtr<FileSystem> m_fileSystem;
    RefPtr<NodeFactory> m_factory;
};

} // namespace qe
