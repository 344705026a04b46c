/*
 * Caches content per type and per key group, and loads anything not cached through the processor
 * for its type. A load resolves a relative path against the top of the directory stack. It then
 * finds a cached entry or opens the file, trying a fallback extension for pictures. The processor
 * runs, the result is offered to the cache, and it is handed out by its share mode. SceneLoadScope
 * counts nested scene loads and refuses them past the node limit. Driver events replace the video
 * driver, and events routed to children make each processor reload its cached entries in reload
 * order.
 */
#include "engine/video/content/manager/CContentManager.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"
#include "engine/core/io/PathUtil.h"
#include "engine/core/system/Logger.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/SceneFile.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/content/textures/ImageTexture.h"
#include "engine/video/driver/VideoDriver.h"
#include "engine/video/image/Image.h"

namespace qe {

namespace {

// Extensions tried, in order, for a picture that is missing under its name.
constexpr const char16_t* kFallbackExtensions[] = {u".qimg"};

// Growth step of the memory file a save is made in.
constexpr s32 kSaveChunkSize = 64 * 1024;

// The types for which a missing file is tried again under kFallbackExtensions.
bool isPictureType(u32 type)
{
    return type == kImageContentType || type == ImageTexture::kContentType || type == AtlasImage::kContentType;
}

// Maps a manager to its loader, which is the manager itself.
IContentLoader* loaderOf(CContentManager* manager)
{
    return manager;
}

// Nodes in the tree under root, root included.
u64 countNodes(const BaseNode* root)
{
    // Walks depth-first with an explicit stack instead of recursion. A root with two children and
    // one grandchild counts 4.
    u64 count = 0;
    array<const BaseNode*> pending;
    pending.push_back(root);
    while (!pending.empty()) {
        const BaseNode* node = pending[pending.size() - 1];
        pending.erase(pending.size() - 1);
        ++count;
        for (const BaseNode* child : node->getChildren())
            pending.push_back(child);
    }
    return count;
}

// One entry of the reload pass.
struct ReloadEntry
{
    IContentProcessor* processor;
    ContentCacheMap* cached;
    s32 order;

    // Processors with a lower reload order reload first.
    bool operator<(const ReloadEntry& other) const { return order < other.order; }
};

} // namespace

// Counts the nesting of scene loads and, for the outermost one, the nodes
// created since it began; refuses loads once the limit is reached.
class CContentManager::SceneLoadScope
{
public:
    // Only BaseNode loads take part.
    SceneLoadScope(CContentManager& manager, u32 type) : m_manager(manager), m_active(type == BaseNode::kContentType)
    {
        if (!m_active)
            return;
        // The post-increment makes the first scope see depth 0. That scope is the outermost, so it
        // records the node count it starts from.
        m_nested = m_manager.m_sceneLoadDepth++ > 0;
        if (!m_nested) {
            m_manager.m_sceneLoadStartCount = BaseNode::getCreatedCount();
            m_manager.m_sceneLimitLogged = false;
        }
    }

    ~SceneLoadScope()
    {
        // Mirrors the constructor, so the depth stays balanced however the load returns.
        if (m_active)
            --m_manager.m_sceneLoadDepth;
    }

    SceneLoadScope(const SceneLoadScope&) = delete;
    SceneLoadScope& operator=(const SceneLoadScope&) = delete;

    // False, with one log line per outermost load, when nodes more
    // would pass the limit. The outermost load itself is never refused: what
    // it hands out is a copy of a tree built within the limit.
    bool allows(u64 nodes, const ContentKey& key)
    {
        if (!m_active || !m_nested)
            return true;
        const u64 used = BaseNode::getCreatedCount() - m_manager.m_sceneLoadStartCount;
        // The check used < limit keeps the subtraction from wrapping. With limit 100 and 95 used,
        // 5 nodes pass and 6 do not; with 100 used, nothing passes.
        if (used < m_manager.m_sceneNodeLimit && nodes <= m_manager.m_sceneNodeLimit - used)
            return true;
        if (!m_manager.m_sceneLimitLogged) {
            m_manager.m_sceneLimitLogged = true;
            logLine(LogLevel::WRN, "Scene node limit reached, not loading: ", key.getGroupName());
        }
        return false;
    }

    // allows for the nodes a clone of cached would create.
    bool allowsCopyOf(const IContent* cached, const ContentKey& key)
    {
        // Only a Clone hand-out builds new nodes; a Shared one returns the same tree.
        if (!m_active || !m_nested || cached->getShareMode() != ContentShareMode::Clone)
            return true;
        const auto* prototype = dynamic_cast<const BaseNode*>(cached);
        // Cached content that is not a node passes.
        return !prototype || allows(countNodes(prototype), key);
    }

private:
    CContentManager& m_manager;
    bool m_active;
    bool m_nested = false;
};

CContentManager::CContentManager(VideoDriver* videoDriver, FileSystem* fileSystem,
                                 CContentProcessorsManager* processors)
    : m_videoDriver(videoDriver), m_fileSystem(fileSystem), m_processors(processors)
{
    setCategoryMask(EventCategory::Driver);
    // The base directory, an empty path, stays at the bottom: popDirectory never removes it.
    m_directoryStack.push_back(stringw());
    setContentLoaderResolver(&loaderOf);
}

CContentManager::~CContentManager()
{
    clear();
}

const MessageMap& CContentManager::getEventTable()
{
    // Built once; adds the two driver handlers to the listener's table.
    static const MessageMap table =
        makeEventTable(IEventListener::getEventTable(),
                       {
                           {VideoDriverRemovedEvent::kTypeId, eventHandler<&CContentManager::onVideoDriverRemoved>},
                           {VideoDriverCreatedEvent::kTypeId, eventHandler<&CContentManager::onVideoDriverCreated>},
                       });
    return table;
}

bool CContentManager::onVideoDriverRemoved(VideoDriverRemovedEvent*)
{
    m_videoDriver.reset();
    return false;
}

bool CContentManager::onVideoDriverCreated(VideoDriverCreatedEvent* event)
{
    m_videoDriver.assign(event->driver);
    return false;
}

// Collects entries first, so the order is decided across all types. Each non-empty cache whose
// type has a processor becomes one entry.
bool CContentManager::routeToChildren(u32, Event* event)
{
    if (!event || !m_processors)
        return false;
    array<ReloadEntry> entries;
    for (auto it = m_cache.getIterator(); !it.atEnd(); ++it) {
        if (it->value.empty())
            continue;
        if (IContentProcessor* processor = m_processors->getProcessor(it->key))
            entries.push_back({processor, &it->value, processor->getReloadOrder()});
    }
    if (entries.size() >= 2)
        entries.sort();
    for (const ReloadEntry& entry : entries)
        entry.processor->reload(event, *entry.cached);
    return false;
}

// Shared adds a reference for the requester. Clone returns a new copy while the cache keeps the
// prototype. Uncached content comes back as it is, with no reference added.
IContent* CContentManager::handOut(IContent* cached)
{
    switch (cached->getShareMode()) {
    case ContentShareMode::Shared:
        cached->addReference();
        return cached;
    case ContentShareMode::Clone:
        return cached->cloneAsContent();
    case ContentShareMode::Uncached:
        break;
    }
    return cached;
}

template <typename Open>
IContent* CContentManager::loadKeyed(u32 type, const ContentKey& key, Open open)
{
    // Made first, so a processor's own nested scene loads count inside this one.
    SceneLoadScope scene(*this, type);
    if (IContent* cached = findCached(type, key))
        return scene.allowsCopyOf(cached, key) ? handOut(cached) : nullptr;
    // A new scene load creates at least one node.
    if (!scene.allows(1, key))
        return nullptr;
    // open returns a new reference, which file takes over.
    const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(open());
    if (!file)
        return nullptr;
    bool added = false;
    IContent* result = loadFromFile(type, key, file.get(), added);
    if (!result)
        return nullptr;
    // An object the cache did not take keeps its creation reference, which
    // goes to the requester as it is.
    if (!added)
        return result;
    // Here the cache holds the only reference, so handOut adds the requester's reference or makes
    // its copy.
    return scene.allowsCopyOf(result, key) ? handOut(result) : nullptr;
}

IContent* CContentManager::load(u32 type, const stringw& path, bool relative)
{
    if (path.empty())
        return nullptr;
    // Relative paths resolve against the top of the directory stack.
    const stringw resolved = relative ? resolvePath(path) : path;
    return loadKeyed(type, ContentKey(this, resolved), [&] { return openWithFallback(type, resolved); });
}

IContent* CContentManager::load(u32 type, IInputFile* file)
{
    if (!file)
        return nullptr;
    // The lambda adds a reference because loadKeyed adopts whatever open returns; the caller keeps
    // its own.
    return loadKeyed(type, ContentKey(this, file->getFileName()), [file] {
        file->addReference();
        return file;
    });
}

IInputFile* CContentManager::openWithFallback(u32 type, const stringw& path) const
{
    if (!m_fileSystem)
        return nullptr;
    if (IInputFile* file = m_fileSystem->createReadFile(path))
        return file;
    if (!isPictureType(type))
        return nullptr;
    // "ui/ok.png" gives the stem "ui/ok" and tries "ui/ok.qimg". A path with no dot keeps its
    // whole text as the stem.
    const s32 dot = path.findLast(u'.', static_cast<s32>(path.size()) - 1);
    const stringw stem = dot >= 0 ? path.subString(0, static_cast<u32>(dot)) : path;
    for (const char16_t* extension : kFallbackExtensions) {
        if (IInputFile* file = m_fileSystem->createReadFile(stem + stringw(extension)))
            return file;
    }
    return nullptr;
}

IContent* CContentManager::loadFromFile(u32 type, const ContentKey& key, IInputFile* file, bool& added)
{
    added = false;
    IContentProcessor* processor = m_processors ? m_processors->getProcessor(type) : nullptr;
    if (!processor)
        return nullptr;
    IContent* result = processor->load(this, file, key);
    if (result && add(result)) {
        // The cache now holds the only reference until the object is handed out.
        result->release();
        added = true;
    }
    return result;
}

IContent* CContentManager::findCached(u32 type, const ContentKey& key) const
{
    const ContentCacheMap* cached = m_cache.findValue(type);
    if (!cached)
        return nullptr;
    // Looked up by the key's group within the map for the type.
    IContent* const* found = cached->findValue(key.getGroup());
    return found ? *found : nullptr;
}

bool CContentManager::save(u32 type, IContent* content, const stringw& path, const void* params)
{
    IContentProcessor* processor = m_processors ? m_processors->getProcessor(type) : nullptr;
    if (!processor || !m_fileSystem)
        return false;
    // Made in memory under the target's own name (writers choose by it), and
    // put on disk only once the processor reports success, so a refused or
    // failed save keeps the old file.
    const RefPtr<MemoryFile> file = makeRef<MemoryFile>(path, kSaveChunkSize);
    return processor->save(this, content, file.get(), params) && m_fileSystem->writeWholeFile(path, *file);
}

bool CContentManager::add(const ContentKey& key, IContent* content)
{
    // Refused for null content, while caching is off, or for Uncached content.
    if (!content || !m_caching || content->getShareMode() == ContentShareMode::Uncached)
        return false;
    // A key already cached keeps its entry, and no reference is taken on the new object.
    if (!m_cache[content->getContentType()].insertUnique(key.getGroup(), content).inserted)
        return false;
    content->addReference();
    return true;
}

bool CContentManager::add(IContent* content)
{
    return content && add(content->getContentKey(), content);
}

void CContentManager::remove(IContent* content)
{
    if (!content)
        return;
    ContentCacheMap* cached = m_cache.findValue(content->getContentType());
    if (!cached)
        return;
    IContent** found = cached->findValue(content->getContentKey().getGroup());
    if (!found)
        return;
    // Erased before it is released, so a release that reaches back into the cache does not find
    // this entry.
    IContent* entry = *found;
    cached->erase(content->getContentKey().getGroup());
    entry->release();
}

void CContentManager::removeUnused()
{
    for (auto type = m_cache.getIterator(); !type.atEnd(); ++type) {
        ContentCacheMap& cached = type->value;
        array<s32> unused;
        // A count of 1 means only the cache holds it.
        for (auto it = cached.getIterator(); !it.atEnd(); ++it)
            if (it->value->getReferenceCount() == 1)
                unused.push_back(it->key);
        // Gathered first and erased afterwards, since erasing during the scan would disturb the
        // iteration.
        for (s32 id : unused) {
            IContent* entry = *cached.findValue(id);
            cached.erase(id);
            entry->release();
        }
    }
}

void CContentManager::clear()
{
    // Objects released here may release others that are cached (an atlas
    // image its texture): the maps are emptied before anything is released.
    array<IContent*> released;
    for (auto type = m_cache.getIterator(); !type.atEnd(); ++type)
        for (auto it = type->value.getIterator(); !it.atEnd(); ++it)
            released.push_back(it->value);
    m_cache.clear();
    for (IContent* content : released)
        content->release();
}

void CContentManager::pushDirectory(const stringw& path)
{
    m_directoryStack.push_back(path);
}

stringw CContentManager::popDirectory()
{
    // The base directory is never popped; asking to pop it returns an empty path.
    if (m_directoryStack.size() < 2)
        return stringw();
    const stringw top = m_directoryStack[m_directoryStack.size() - 1];
    m_directoryStack.erase(m_directoryStack.size() - 1);
    return top;
}

stringw CContentManager::resolvePath(const stringw& path) const
{
    // The top of the stack is the current directory.
    return resolveRelativePath(m_directoryStack[m_directoryStack.size() - 1], path);
}

stringw CContentManager::makeRelativePath(const stringw& path) const
{
    return qe::makeRelativePath(m_directoryStack[m_directoryStack.size() - 1], path);
}

} // namespace qe
