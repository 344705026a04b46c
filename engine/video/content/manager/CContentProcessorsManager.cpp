/*
 * Builds the list of processors, one per content type, and keeps this manager's own driver
 * references current. The constructor registers the engine's processors in a fixed order.
 * getProcessor scans that order and addProcessor refuses a second processor of a known type, so
 * the first registered processor of each type wins. Driver events arrive through the event table,
 * which swaps the stored driver references, and through routeToChildren, which forwards them to
 * the matching processors. Both paths return false, so the event keeps going after this manager.
 */
#include "engine/video/content/manager/CContentProcessorsManager.h"

#include "engine/audio/driver/AudioDriver.h"
#include "engine/core/io/FileSystem.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/video/content/atlases/AtlasCollectionProcessor.h"
#include "engine/video/content/fonts/FontProcessor.h"
#include "engine/video/content/scenes/SceneNodeProcessor.h"
#include "engine/video/content/sounds/SoundPackProcessor.h"
#include "engine/video/content/sounds/SoundProcessor.h"
#include "engine/video/content/textures/AtlasImageProcessor.h"
#include "engine/video/content/textures/ImageProcessor.h"
#include "engine/video/content/textures/TextureProcessor.h"
#include "engine/video/driver/VideoDriver.h"

namespace qe {

CContentProcessorsManager::CContentProcessorsManager(VideoDriver* videoDriver, AudioDriver* audioDriver,
                                                     FileSystem* fileSystem, NodeFactory* nodeFactory)
    : m_videoDriver(videoDriver), m_audioDriver(audioDriver), m_fileSystem(fileSystem), m_nodeFactory(nodeFactory)
{
    // Asks for driver-category events; routeToChildren applies the same kind of mask test to each
    // processor before forwarding.
    setCategoryMask(EventCategory::Driver);
    // Particles register their processors from the layer that defines them.
    addProcessor(makeRef<TextureProcessor>(videoDriver).get());
    // Each temporary from makeRef is released at the end of its statement, after addProcessor has
    // taken its own reference. The array's reference is what keeps each processor alive, and a
    // processor whose type is already listed is simply released here.
    addProcessor(makeRef<AtlasImageProcessor>(videoDriver).get());
    addProcessor(makeRef<AtlasCollectionProcessor>(fileSystem).get());
    addProcessor(makeRef<ImageProcessor>().get());
    addProcessor(makeRef<SceneNodeProcessor>(fileSystem, nodeFactory).get());
    addProcessor(makeRef<FontProcessor>(fileSystem, videoDriver).get());
    addProcessor(makeRef<SoundProcessor>(audioDriver).get());
    addProcessor(makeRef<SoundPackProcessor>(fileSystem).get());
}

CContentProcessorsManager::~CContentProcessorsManager() = default;

const MessageMap& CContentProcessorsManager::getEventTable()
{
    // Built once, on the first call, from the base table plus the four driver events. The video
    // and audio pairs each drop or replace one stored driver.
    static const MessageMap table = makeEventTable(
        IEventListener::getEventTable(),
        {
            {VideoDriverRemovedEvent::kTypeId, eventHandler<&CContentProcessorsManager::onVideoDriverRemoved>},
            {VideoDriverCreatedEvent::kTypeId, eventHandler<&CContentProcessorsManager::onVideoDriverCreated>},
            {AudioDriverRemovedEvent::kTypeId, eventHandler<&CContentProcessorsManager::onAudioDriverRemoved>},
            {AudioDriverCreatedEvent::kTypeId, eventHandler<&CContentProcessorsManager::onAudioDriverCreated>},
        });
    return table;
}

bool CContentProcessorsManager::routeToChildren(u32, Event* event)
{
    if (!event)
        return false;
    // A processor added while the event is offered waits for the next one.
    const u32 count = m_processors.size();
    // The count is taken before the loop, so processors appended during dispatch are skipped. The
    // size check stops the loop if the array shrinks.
    for (u32 i = 0; i < count && i < m_processors.size(); ++i) {
        IContentProcessor* processor = m_processors[i].get();
        // Only processors whose mask shares a bit with the event's mask see it. The phase argument
        // plays no part.
        if ((processor->getCategoryMask() & event->getCategoryMask()) != 0)
            processor->onEvent(event);
    }
    return false;
}

IContentProcessor* CContentProcessorsManager::getProcessor(u32 type) const
{
    // A linear search in registration order, which is the order that decides the first-wins rule
    // in addProcessor.
    for (const RefPtr<IContentProcessor>& processor : m_processors)
        if (processor->getContentType() == type)
            return processor.get();
    return nullptr;
}

void CContentProcessorsManager::addProcessor(IContentProcessor* processor)
{
    // A duplicate type is dropped silently; the caller cannot tell that the call had no effect.
    if (!processor || getProcessor(processor->getContentType()))
        return;
    m_processors.push_back(RefPtr<IContentProcessor>(processor));
}

bool CContentProcessorsManager::onVideoDriverRemoved(VideoDriverRemovedEvent*)
{
    m_videoDriver.reset();
    return false;
}

bool CContentProcessorsManager::onVideoDriverCreated(VideoDriverCreatedEvent* event)
{
    // Replaces any previous driver with the event's driver; processors keep their own references.
    m_videoDriver.assign(event->driver);
    return false;
}

bool CContentProcessorsManager::onAudioDriverRemoved(AudioDriverRemovedEvent*)
{
    m_audioDriver.reset();
    return false;
}

bool CContentProcessorsManager::onAudioDriverCreated(AudioDriverCreatedEvent* event)
{
    m_audioDriver.assign(event->driver);
    return false;
}

} // namespace qe
