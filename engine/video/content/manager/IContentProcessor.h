#pragma once

// A content processor knows one content type: it loads such objects from
// files, saves them, and rebuilds what depends on a driver when the device
// replaces one. The processors manager owns the processors and forwards the
// device's driver events to those whose category mask asks for them.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IContent.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/EventListener.h"

namespace qe {

class CContentManager;
class IInputFile;
class IOutputFile;

// The manager's cache of one content type: name id -> object, one reference
// held for each entry.
using ContentCacheMap = map<s32, IContent*>;

class IContentProcessor : public IEventListener
{
public:
    // Dispatches the four driver events to the hooks below.
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    static const MessageMap& getEventTable();

    // Types of higher order are reloaded later when a driver changes.
    virtual s32 getReloadOrder() const { return 0; }
    virtual u32 getContentType() const = 0;

    // A new object holding one reference for the caller, or null. The file
    // stays the caller's.
    virtual IContent* load(CContentManager* manager, IInputFile* file, const ContentKey& key) = 0;
    virtual bool save(CContentManager* manager, IContent* content, IOutputFile* file, const void* params) = 0;

    // Called by the content manager with its cache of this type after a
    // driver event has reached the processors.
    virtual void reload(Event* event, ContentCacheMap& cached) = 0;

    // Driver hooks; all answer false so the event goes on.
    virtual bool onVideoDriverRemoved(VideoDriverRemovedEvent* event);
    virtual bool onVideoDriverCreated(VideoDriverCreatedEvent* event);
    virtual bool onAudioDriverRemoved(AudioDriverRemovedEvent* event);
    virtual bool onAudioDriverCreated(AudioDriverCreatedEvent* event);
};

} // namespace qe
