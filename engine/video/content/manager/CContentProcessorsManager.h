#pragma once

// Owns one processor per content type and finds them by type. The device
// makes one with its drivers, file system and node factory and registers it
// as an event receiver that runs before the content managers, so that the
// processors already hold a new driver when the managers rebuild content.
// Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

class AudioDriver;
class FileSystem;
class NodeFactory;
class VideoDriver;

class CContentProcessorsManager : public IEventListener
{
public:
    // Takes a reference to each service that is not null and registers the
    // engine's processors: textures, atlas images, atlas collections,
    // images, scene files, fonts, sounds and sound packs.
    CContentProcessorsManager(VideoDriver* videoDriver, AudioDriver* audioDriver, FileSystem* fileSystem,
                              NodeFactory* nodeFactory);
    ~CContentProcessorsManager() override;
    CContentProcessorsManager(const CContentProcessorsManager&) = delete;
    CContentProcessorsManager& operator=(const CContentProcessorsManager&) = delete;

    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    static const MessageMap& getEventTable();

    // Offers the event to each processor, in registration order, whose mask
    // shares a category with it. Never handles it.
    bool routeToChildren(u32 phase, Event* event) override;

    // The first processor of type, or null. No reference is added.
    IContentProcessor* getProcessor(u32 type) const;

    // Takes a reference and appends processor, unless one of its type is
    // registered already (the first stays). Nothing for null.
    void addProcessor(IContentProcessor* processor);

    VideoDriver* getVideoDriver() const { return m_videoDriver.get(); }
    AudioDriver* getAudioDriver() const { return m_audioDriver.get(); }
    FileSystem* getFileSystem() const { return m_fileSystem.get(); }
    NodeFactory* getNodeFactory() const { return m_nodeFactory.get(); }

    bool onVideoDriverRemoved(VideoDriverRemovedEvent* event);
    bool onVideoDriverCreated(VideoDriverCreatedEvent* event);
    bool onAudioDriverRemoved(AudioDriverRemovedEvent* event);
    bool onAudioDriverCreated(AudioDriverCreatedEvent* event);

private:
    RefPtr<VideoDriver> m_videoDriver;
    RefPtr<AudioDriver> m_audioDriver;
    RefPtr<FileSystem> m_fileSystem;
    RefPtr<NodeFactory> m_nodeFactory;
    array<RefPtr<IContentProcessor>> m_processors;
};

} // namespace qe
