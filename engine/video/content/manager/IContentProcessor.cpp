/*
 * Gives every processor the same driver-event table, so a subclass reacts to a device event by
 * overriding one of four hooks. The base hooks do nothing and let the event continue.
 */
#include "engine/video/content/manager/IContentProcessor.h"

namespace qe {

const MessageMap& IContentProcessor::getEventTable()
{
    // Built once and shared by every processor. The table holds pointers to virtual members, so
    // each entry reaches the subclass override.
    static const MessageMap table =
        makeEventTable(IEventListener::getEventTable(),
                       {
                           {VideoDriverRemovedEvent::kTypeId, eventHandler<&IContentProcessor::onVideoDriverRemoved>},
                           {VideoDriverCreatedEvent::kTypeId, eventHandler<&IContentProcessor::onVideoDriverCreated>},
                           {AudioDriverRemovedEvent::kTypeId, eventHandler<&IContentProcessor::onAudioDriverRemoved>},
                           {AudioDriverCreatedEvent::kTypeId, eventHandler<&IContentProcessor::onAudioDriverCreated>},
                       });
    return table;
}

bool IContentProcessor::onVideoDriverRemoved(VideoDriverRemovedEvent*)
{
    return false;
}

bool IContentProcessor::onVideoDriverCreated(VideoDriverCreatedEvent*)
{
    return false;
}

bool IContentProcessor::onAudioDriverRemoved(AudioDriverRemovedEvent*)
{
    return false;
}

bool IContentProcessor::onAudioDriverCreated(AudioDriverCreatedEvent*)
{
    return false;
}

} // namespace qe
