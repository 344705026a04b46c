#pragma once

// The node that owns the screens on show: it keeps them as its children,
// moves between them with navigation states (switch, show, close, message
// box), queues the events nodes post to each other, runs each scene on its
// own scheduler and draws its scenes in depth order. It holds its scenes, one
// reference to each scene scheduler and to its template collection; the
// event source (the device) outlives it. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/events/EventQueue.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeWeakRef.h"

namespace qe {

class IEventSource;
class IMessageBox;
class SceneNode;
class TemplateCollectionNode;
class VideoDriver;

// One side of a running navigation: a record stays until the scene it names
// on that side has played its state. A show and a close keep one record per
// side; a switch, a show over nothing and a message box keep one.
struct SceneTransition
{
    SceneNode* from = nullptr; // the scene left; null when nothing is left
    NameId fromState;          // what from's children play; empty when from plays none
    SceneNode* to = nullptr;   // the scene entered or returned to
    NameId toState;            // what to's children play; empty when to plays none
    bool forward = true;       // false for a close
    bool keepPreviousVisible = false;
};

class SceneManager : public BaseNode, public ScheduledTask
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::SceneManager;
    // Receiver priority of the scene schedulers: after every other receiver.
    static constexpr s32 kSceneSchedulerPriority = 1000;

    // eventSource registers the scene schedulers; without one the scenes get
    // schedulers that nothing drives.
    SceneManager(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager,
                 IEventSource* eventSource = nullptr);
    // Drops the queued events undelivered, unregisters and releases the
    // scene schedulers, then lets go of the scenes and the templates.
    ~SceneManager() override;

    // ---- Class identity ----

    // A new manager with this one's values and event source, without scenes,
    // queued events, navigations or templates.
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override;
    static const stringw& getStaticClassName(); // "SceneManager"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    // BaseNode's values only: a manager's children are its scenes, which a
    // copy does not share.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    // A manager is never stored: it writes and reads no properties.
    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Scenes and navigation ----

    // Replaces every scene by scene (null: by none), which plays state
    // (-1: "NavTo"). The scenes dropped leave at the next drain. False, and
    // nothing changes, when scene is still navigating.
    bool switchScene(SceneNode* scene, NameId state = NameId());

    // Shows to over from (null: over nothing) with the navigation states
    // fromState and toState (-1: "NavFrom" and "NavTo"); with
    // keepPreviousVisible from stays visible once its state has played. A
    // navigation from is still in is cut short. False, and nothing changes,
    // when to is null or still navigating, or when to is from or a scene
    // below it.
    virtual bool showScene(SceneNode* from, SceneNode* to, NameId fromState, NameId toState, bool keepPreviousVisible);

    // Closes from and the scenes under it down to to, which it uncovers (to
    // must be on from's previousScene chain), with the states fromState and
    // toState (-1: "NavBackFrom" and "NavBackTo"); a closing message box
    // alone plays a state. False, and nothing changes, when either scene is
    // null or navigating, or to is not below from.
    virtual bool closeScenes(SceneNode* from, SceneNode* to, NameId fromState, NameId toState);

    // Opens a message box built from the named template over owner, centred
    // on it; the owner gets MessageBoxClosedEvent once the box has closed.
    // Null when refused (no owner, owner navigating, no template collection
    // or no such template) and while no box creator is registered
    // (IMessageBox::setCreator). Its parent keeps it; the caller takes no
    // reference.
    virtual IMessageBox* showMessageBox(SceneNode* owner, NameId templateName, const array<stringw>& buttonTexts,
                                        const stringw& title, const stringw& body);

    // The scene input goes to; null for none.
    virtual SceneNode* getInputScene() const;

    // The scheduler this manager made for scene (its sceneScheduler); null
    // for a null scene or one without.
    virtual Scheduler* getSceneScheduler(SceneNode* scene) const;

    // The first navigation record naming scene, or an empty record.
    SceneTransition findTransition(const SceneNode* scene) const;
    // Named by a record; a null scene never is.
    bool isInTransition(const SceneNode* scene) const;
    const array<SceneTransition>& getTransitions() const { return m_transitions; }

    // Scenes that have left: still children (drawn and reached by events)
    // until the end of the next drain.
    const array<BaseNode*>& getPendingRemovals() const { return m_pendingRemovals; }

    // Completes one side of a navigation when scene's children have played
    // its state; other reports are ignored. Not handled.
    bool onChildrenStateFinished(ChildrenStateFinishedEvent* event) override; // 84

    // ---- Templates ----

    // Takes a reference to collection (null: none) and, when there is one,
    // tells the scenes (ObjectTemplateEvent) so that controls re-apply theirs.
    void setTemplateCollection(TemplateCollectionNode* collection);
    virtual TemplateCollectionNode* getTemplateCollection() const;

    // ---- Event queue ----

    // Queues (receiver, phase, event) for the receiver's dispatch at the next
    // drain; the queue counts both objects meanwhile. Masks are not checked
    // here: the posting node does that.
    virtual void post(IEventListener* receiver, u32 phase, Event* event);

    // The scheduled task, run on every update of the manager's scheduler
    // (setScheduler): delivers the queued events, then removes the scenes
    // that have left. Always true.
    bool run(u32 elapsed) override;

    u32 getQueuedEventCount() const { return m_events.size(); }

    // ---- Event routing ----

    // Input goes to the input scene alone (children first, then the scene),
    // and only while it is a child of this manager and not navigating. Other
    // events go to the children in child order up to the first that handles
    // them; a nested manager keeps the scene-attached, template and
    // dictionary events to itself.
    bool routeToChildren(u32 phase, Event* event) override;
    // The parent's dispatch when the parent takes the event's category;
    // otherwise handled, so bubbling stops at the manager.
    bool routeToParent(u32 phase, Event* event) override;

    // ---- Rendering ----

    // Sort the render queue by depth, then texture, before drawing; false
    // after construction.
    bool isSortByDepth() const { return m_sortByDepth; }
    void setSortByDepth(bool sort) { m_sortByDepth = sort; }

    // Collects the scenes' render items, sorts them when asked to and draws
    // them between one begin and one end of the driver's quad batcher.
    // Nothing without a driver.
    void render(VideoDriver* driver);

    // As a node inside another scene: one item for the whole manager, whose
    // render draws the manager's own scenes.
    void collectRenderItems(RenderQueue& queue) override;
    void render(VideoDriver* driver, u32 pass) override;

    IEventSource* getEventSource() const { return m_eventSource; }

private:
    struct SceneSchedulerEntry
    {
        BaseNode* scene;
        Scheduler* scheduler; // counted
    };

    // Gives scene a new scheduler, registered with the event source; one it
    // had from this manager is dropped, and so is a pending removal of it.
    void attachSceneScheduler(SceneNode* scene);
    // Unregisters and releases the scheduler made for scene; nothing without one.
    void detachSceneScheduler(BaseNode* scene);
    // Clears node's sceneScheduler when it is scheduler and node is a child
    // (and so surely alive).
    void forgetScheduler(BaseNode* node, Scheduler* scheduler);
    // Puts scene under parent after sibling with its scheduler and this
    // manager, and tells it so (SceneAttachedEvent).
    void attachScene(SceneNode* scene, BaseNode* parent, BaseNode* sibling);
    void addPendingRemoval(BaseNode* node);
    // Takes every node listed as pending off this manager.
    void flushRemovals();
    // Removes the first record naming scene; the last record takes its place.
    void removeTransition(const SceneNode* scene);
    // Stops at once the navigation states scene plays in its first record
    // and, when it is then still entered from another scene, that scene's.
    void cutTransitionShort(SceneNode* scene);

    IEventSource* m_eventSource;
    TemplateCollectionNode* m_templateCollection = nullptr; // counted
    array<SceneSchedulerEntry> m_sceneSchedulers;
    NodeWeakRef m_inputScene;
    array<SceneTransition> m_transitions;
    bool m_sortByDepth = false;
    RenderQueue m_renderQueue;
    array<BaseNode*> m_pendingRemovals;
    EventQueue m_events;
};

} // namespace qe
