#pragma once

// SceneManager as the nodes see it: the node that owns the screens on show,
// queues the events that nodes post to each other and gives every scene its
// scheduler. This header declares only what BaseNode relies on; the manager
// itself (scenes and switching, the event queue, the render pass) implements
// these operations.

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Types.h"
#include "engine/scene/BaseNode.h"

namespace qe {

class Scheduler;
class SceneNode;

class SceneManager : public BaseNode
{
public:
    SceneManager(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
        : BaseNode(key, parent, sceneManager)
    {
    }

    // Queues (receiver, phase, event), taking a reference to the receiver and
    // one to the event; the receiver's dispatch (phase, event) runs when the
    // queue is drained. Masks are not checked here: the posting node does.
    virtual void post(IEventListener* receiver, u32 phase, Event* event) = 0;

    // The scheduler that runs the states and animators of scene's nodes (the
    // scene's sceneScheduler); null for a null scene or one without.
    virtual Scheduler* getSceneScheduler(SceneNode* scene) const = 0;

    // Sort render queues by depth before drawing; false after construction.
    bool isSortByDepth() const { return m_sortByDepth; }
    void setSortByDepth(bool sort) { m_sortByDepth = sort; }

private:
    bool m_sortByDepth = false;
};

} // namespace qe
