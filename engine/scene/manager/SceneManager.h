#pragma once

// The node that owns the screens on show: it queues the events nodes post to
// each other, runs each scene on its own scheduler and carries out the
// scenes' navigation requests. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/nodes/BaseNode.h"

namespace qe {

class MessageBoxNode;
class Scheduler;
class SceneNode;
class TemplateCollectionNode;

class SceneManager : public BaseNode
{
public:
    SceneManager(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
        : BaseNode(key, parent, sceneManager)
    {
    }

    // Queues (receiver, phase, event) for the receiver's dispatch at the next
    // drain; the queue counts both objects meanwhile. Masks are not checked
    // here: the posting node does that.
    virtual void post(IEventListener* receiver, u32 phase, Event* event) = 0;

    // The scheduler that runs the states and animators of scene's nodes (the
    // scene's sceneScheduler); null for a null scene or one without.
    virtual Scheduler* getSceneScheduler(SceneNode* scene) const = 0;

    // The templates that controls copy their look from (applyTemplate) and
    // message boxes are built from; null when the manager has none.
    virtual TemplateCollectionNode* getTemplateCollection() const = 0;

    // The scene input goes to; null for none.
    virtual SceneNode* getInputScene() const = 0;

    // Shows to over from (null: over nothing) with the navigation states
    // fromState and toState (-1: "NavFrom" and "NavTo"); with
    // keepPreviousVisible from stays visible once its state has played.
    // False, and nothing changes, when to is null or still navigating.
    virtual bool showScene(SceneNode* from, SceneNode* to, NameId fromState, NameId toState,
                           bool keepPreviousVisible) = 0;

    // Closes from and the scenes under it down to to, which it uncovers (to
    // must be on from's previousScene chain), with the states fromState and
    // toState (-1: "NavBackFrom" and "NavBackTo"). False, and nothing
    // changes, when refused.
    virtual bool closeScenes(SceneNode* from, SceneNode* to, NameId fromState, NameId toState) = 0;

    // Opens a box made from the named template over owner; null when refused
    // (no owner, owner navigating, no such template). Its parent keeps it;
    // the caller takes no reference.
    virtual MessageBoxNode* showMessageBox(SceneNode* owner, NameId templateName, const array<stringw>& buttonTexts,
                                           const stringw& title, const stringw& body) = 0;

    // Sort render queues by depth before drawing; false after construction.
    bool isSortByDepth() const { return m_sortByDepth; }
    void setSortByDepth(bool sort) { m_sortByDepth = sort; }

private:
    bool m_sortByDepth = false;
};

} // namespace qe
