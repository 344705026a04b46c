#pragma once

// The one place the engine and the game get typed resources from. A resource
// is named by its content type and a path; the manager resolves the path
// against the file being loaded, answers from its cache when it can, and
// otherwise opens the file and hands it to the type's processor. Cached
// objects are handed out by their share mode: shared, cloned, or not cached
// at all. It relays driver events to the processors' reload so that driver
// objects are rebuilt. The device makes managers; the owner registers one as
// an event receiver. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/IContent.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/String.h"
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

class CContentProcessorsManager;
class FileSystem;
class IInputFile;
class VideoDriver;

class CContentManager : public IEventListener, public IContentLoader
{
public:
    // Nodes one scene load may create, "File" children and clones of cached
    // scenes included, unless setSceneNodeLimit says otherwise.
    static constexpr u32 kDefaultSceneNodeLimit = 100000;

    // Takes a reference to each argument that is not null, and installs the
    // resolver through which nodes reach their manager as a content loader.
    CContentManager(VideoDriver* videoDriver, FileSystem* fileSystem, CContentProcessorsManager* processors);
    ~CContentManager() override;
    CContentManager(const CContentManager&) = delete;
    CContentManager& operator=(const CContentManager&) = delete;

    // Drops the driver on removal and takes the new one on creation; never
    // handles the event.
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    static const MessageMap& getEventTable();

    // The reload pass: each processor that has cached objects rebuilds them,
    // in ascending reload order. Always false.
    bool routeToChildren(u32 phase, Event* event) override;

    // Turning caching off affects later loads and adds only.
    void setCaching(bool caching) { m_caching = caching; }
    bool isCaching() const { return m_caching; }

    // The object of type stored at path (resolved against the current
    // directory when relative), holding one reference for the caller. Images
    // and textures missing under their name are also looked for as ".qimg".
    // Null for an empty path, a missing file or a failed load.
    IContent* load(u32 type, const stringw& path, bool relative) override;

    // The object of type read from an open file, cached under the file's own
    // name; the file stays the caller's.
    IContent* load(u32 type, IInputFile* file);

    // load as a T; null when nothing loads or the object is not a T.
    template <typename T>
    RefPtr<T> loadAs(u32 type, const stringw& path, bool relative)
    {
        RefPtr<IContent> loaded = RefPtr<IContent>::adopt(load(type, path, relative));
        return RefPtr<T>(dynamic_cast<T*>(loaded.get()));
    }

    template <typename T>
    RefPtr<T> loadAs(u32 type, IInputFile* file)
    {
        RefPtr<IContent> loaded = RefPtr<IContent>::adopt(load(type, file));
        return RefPtr<T>(dynamic_cast<T*>(loaded.get()));
    }

    // The cached object of type under the key's name, without a reference.
    IContent* findCached(u32 type, const ContentKey& key) const;

    // Writes content to the disk file path through the type's processor.
    bool save(u32 type, IContent* content, const stringw& path, const void* params);

    // Caches content under the key's name (or its own key's) with a
    // reference of its own. False for null, with caching off, for uncached
    // content, or when the name is cached already (the old entry stays).
    bool add(const ContentKey& key, IContent* content);
    bool add(IContent* content);

    // Drops the entry of content's type and name, whatever object it holds.
    void remove(IContent* content);
    // Drops every object that only the cache holds.
    void removeUnused();
    // Drops everything.
    void clear();

    // The stack of files being loaded; relative paths resolve against its top.
    void pushDirectory(const stringw& path);
    // Removes and returns the top; the first, empty entry is never removed
    // (an empty text is returned instead).
    stringw popDirectory();
    u32 getDirectoryDepth() const { return m_directoryStack.size(); }

    stringw resolvePath(const stringw& path) const override;
    stringw makeRelativePath(const stringw& path) const override;

    // Nodes one outermost scene load may create; once they are used up,
    // further scene loads inside it give null, with one log line.
    void setSceneNodeLimit(u32 limit) { m_sceneNodeLimit = limit; }
    u32 getSceneNodeLimit() const { return m_sceneNodeLimit; }

    // The cache of type, or null when nothing of that type was cached.
    const ContentCacheMap* getCache(u32 type) const { return m_cache.findValue(type); }

    VideoDriver* getVideoDriver() const { return m_videoDriver.get(); }
    FileSystem* getFileSystem() const { return m_fileSystem.get(); }
    CContentProcessorsManager* getProcessors() const { return m_processors.get(); }

    bool onVideoDriverRemoved(VideoDriverRemovedEvent* event);
    bool onVideoDriverCreated(VideoDriverCreatedEvent* event);

private:
    class SceneLoadScope;

    // The processor's object for file, cached when caching allows; added
    // tells whether the cache took it (and its creation reference).
    IContent* loadFromFile(u32 type, const ContentKey& key, IInputFile* file, bool& added);

    // What the requester of a cached object receives.
    static IContent* handOut(IContent* cached);

    // Loads (or takes from the cache) under key, from the file opened by
    // open when the cache misses.
    template <typename Open>
    IContent* loadKeyed(u32 type, const ContentKey& key, Open open);

    // path, or path with ".qimg" in place of its extension for picture types.
    IInputFile* openWithFallback(u32 type, const stringw& path) const;

    RefPtr<VideoDriver> m_videoDriver;
    RefPtr<FileSystem> m_fileSystem;
    RefPtr<CContentProcessorsManager> m_processors;
    bool m_caching = true;
    array<stringw> m_directoryStack;
    map<u32, ContentCacheMap> m_cache;

    u32 m_sceneNodeLimit = kDefaultSceneNodeLimit;
    // The outermost scene load in progress: its nesting, the node count it
    // started from, and whether the limit was logged.
    u32 m_sceneLoadDepth = 0;
    u64 m_sceneLoadStartCount = 0;
    bool m_sceneLimitLogged = false;
};

} // namespace qe
