/*
 * Runs navigation between scenes: switching, showing one scene over another, closing back down the
 * previousScene chain, and message boxes. Each navigation starts a state on the scenes involved
 * and keeps a SceneTransition record per side that plays. It completes only when
 * onChildrenStateFinished sees that side's state end, and until then the scene counts as in
 * transition. Each scene gets its own scheduler, registered with the event source and released on
 * detach. run drains the queued events and then removes the scenes marked as leaving, and input is
 * routed only to the input scene.
 */
#include "engine/scene/manager/SceneManager.h"

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/IEventSource.h"
#include "engine/scene/events/SceneEvents.h"
#include "engine/scene/nodes/IMessageBox.h"
#include "engine/scene/nodes/NavigationStates.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/VideoDriver.h"

namespace qe {

namespace {

// Checked downcast: null for a null node or for a node not of the Scene kind.
SceneNode* asScene(BaseNode* node)
{
    return node && node->isKindOf(NodeTypeId::Scene) ? static_cast<SceneNode*>(node) : nullptr;
}

// Unlike asScene, node must not be null.
bool isMessageBox(const BaseNode* node)
{
    return node->isKindOf(NodeTypeId::MessageBox);
}

// Whether scene is on the previousScene chain that starts below start.
bool isBelow(const SceneNode* scene, const SceneNode* start)
{
    // The walk starts at start's previous scene, so start itself never counts: with C shown over B
    // over A, isBelow(A, C) is true and isBelow(C, C) is false.
    for (const SceneNode* below = start->getPreviousScene(); below; below = below->getPreviousScene())
        if (below == scene)
            return true;
    return false;
}

// Gives event to scene's onEvent and, when unhandled, bubbles it from there.
void sendBubbling(SceneNode* scene, Event* event)
{
    if (!scene->onEvent(event))
        scene->routeToParent(EventRoute::Bubble, event);
}

// Gives SceneAttachedEvent to scene's onEvent and, when unhandled, to its subtree.
void sendAttached(SceneNode* scene, SceneManager* manager)
{
    // The reference held here keeps the event alive through both deliveries.
    const auto attached = makeRef<SceneAttachedEvent>(manager);
    if (!scene->onEvent(attached.get()))
        scene->routeToChildren(EventRoute::Broadcast, attached.get());
}

} // namespace

SceneManager::SceneManager(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager,
                           IEventSource* eventSource)
    : BaseNode(key, parent, sceneManager), m_eventSource(eventSource)
{
    // Input and node events are added to whatever categories BaseNode set, so they are routed to
    // this node.
    setCategoryMask(getCategoryMask() | EventCategory::Keyboard | EventCategory::Mouse | EventCategory::Node);
}

SceneManager::~SceneManager()
{
    // The queues go first, so the references that queued entries hold on scenes are dropped before
    // the children are removed. Each scheduler is then unregistered and released before the scenes
    // themselves go.
    m_renderQueue.clear();
    m_events.clear();
    // The scenes may still be held elsewhere: they forget the schedulers.
    for (const SceneSchedulerEntry& entry : m_sceneSchedulers) {
        forgetScheduler(entry.scene, entry.scheduler);
        if (m_eventSource)
            m_eventSource->removeEventReceiver(entry.scheduler);
        entry.scheduler->release();
    }
    m_sceneSchedulers.clear();
    removeAllChildren();
    flushRemovals();
    if (m_templateCollection)
        m_templateCollection->release();
    m_templateCollection = nullptr;
    m_transitions.clear();
    setScheduler(nullptr);
}

// ---- Class identity ----

const stringw& SceneManager::getStaticClassName()
{
    static const stringw name("SceneManager");
    return name;
}

BaseNode* SceneManager::clone(BaseNode* parent, SceneManager* sceneManager)
{
    // A clone without a manager of its own falls back to this node's manager, and it shares this
    // one's event source.
    if (!sceneManager)
        sceneManager = getSceneManager();
    BaseNode* node = new SceneManager(getContentKey(), parent, sceneManager, m_eventSource);
    return finishClone(node, parent, sceneManager);
}

void SceneManager::copyValuesFrom(BaseNode* source, SceneManager*)
{
    // A null source or a copy onto itself does nothing.
    if (source && source != this)
        copyOwnValuesFrom(source);
}

void SceneManager::writeProperties(Properties&) const
{
}

void SceneManager::readProperties(Properties&)
{
}

// ---- Scene schedulers and removals ----

Scheduler* SceneManager::getSceneScheduler(SceneNode* scene) const
{
    return scene ? scene->getOwnSceneScheduler() : nullptr;
}

void SceneManager::attachSceneScheduler(SceneNode* scene)
{
    // A scene shown again while it was leaving stays, on a fresh scheduler.
    detachSceneScheduler(scene);
    // Taking the scene off the pending removals keeps the next flushRemovals from removing a scene
    // that is being shown again. If createScheduler answers null, the scene is left with no
    // scheduler, because the old one is already detached.
    m_pendingRemovals.eraseValue(scene);

    Scheduler* scheduler = m_eventSource ? m_eventSource->createScheduler() : new Scheduler;
    if (!scheduler)
        return;
    if (m_eventSource)
        m_eventSource->addEventReceiver(scheduler, kSceneSchedulerPriority);
    // This entry owns the scheduler's reference, which detachSceneScheduler releases.
    m_sceneSchedulers.push_back({scene, scheduler});
    scene->setSceneScheduler(scheduler);
}

void SceneManager::detachSceneScheduler(BaseNode* scene)
{
    for (u32 i = 0; i < m_sceneSchedulers.size(); ++i) {
        if (m_sceneSchedulers[i].scene != scene)
            continue;
        Scheduler* scheduler = m_sceneSchedulers[i].scheduler;
        // The entry is erased before the scheduler is released, and attachSceneScheduler keeps at
        // most one entry per scene, so stopping at the first match is enough.
        m_sceneSchedulers.erase(i);
        forgetScheduler(scene, scheduler);
        if (m_eventSource)
            m_eventSource->removeEventReceiver(scheduler);
        scheduler->release();
        return;
    }
}

void SceneManager::forgetScheduler(BaseNode* node, Scheduler* scheduler)
{
    // Only a child is known to be alive: one taken off elsewhere may be gone.
    if (getChildren().linearSearch(node) < 0)
        return;
    SceneNode* scene = asScene(node);
    // The scene's scheduler is cleared only if it still uses this one.
    if (scene && scene->getOwnSceneScheduler() == scheduler)
        scene->setSceneScheduler(nullptr);
}

void SceneManager::addPendingRemoval(BaseNode* node)
{
    // Duplicates are ignored, so a node is removed once per flush.
    if (m_pendingRemovals.linearSearch(node) < 0)
        m_pendingRemovals.push_back(node);
}

void SceneManager::flushRemovals()
{
    // Removing a scene may release nodes whose destructors post or navigate:
    // the list is taken first.
    array<BaseNode*> leaving(std::move(m_pendingRemovals));
    // Nodes marked while this loop runs go to the fresh list and wait for the next flush.
    for (BaseNode* node : leaving) {
        detachSceneScheduler(node);
        removeChild(node);
    }
}

void SceneManager::attachScene(SceneNode* scene, BaseNode* parent, BaseNode* sibling)
{
    parent->insertChild(scene, sibling);
    // Insertion comes first so the scene has a parent before its manager is set and
    // SceneAttachedEvent reaches it.
    scene->setFocused(false);
    scene->setSceneManager(this, scene);
    sendAttached(scene, this);
}

// ---- Navigation records ----

SceneTransition SceneManager::findTransition(const SceneNode* scene) const
{
    if (scene) {
        // Answers the first record naming scene on either side, or a default record when there is
        // none.
        for (const SceneTransition& transition : m_transitions)
            if (transition.from == scene || transition.to == scene)
                return transition;
    }
    return SceneTransition();
}

bool SceneManager::isInTransition(const SceneNode* scene) const
{
    if (!scene)
        return false;
    for (const SceneTransition& transition : m_transitions)
        if (transition.from == scene || transition.to == scene)
            return true;
    return false;
}

void SceneManager::removeTransition(const SceneNode* scene)
{
    for (u32 i = 0; i < m_transitions.size(); ++i) {
        if (m_transitions[i].from != scene && m_transitions[i].to != scene)
            continue;
        // The last record is swapped in, so order is not kept, and only one record goes per call.
        m_transitions[i] = m_transitions.getLast();
        m_transitions.erase(m_transitions.size() - 1);
        return;
    }
}

void SceneManager::cutTransitionShort(SceneNode* scene)
{
    const SceneTransition first = findTransition(scene);
    // An empty state name means this side plays nothing, so there is nothing to stop.
    const NameId state = first.from == scene ? first.fromState : first.toState;
    if (!state.isEmpty())
        scene->stopStateOnChildren(state);
    // Stopping reports the state finished, which may have completed this
    // side; the scene it was entered from still plays its own.
    const SceneTransition entered = findTransition(scene);
    if (entered.to == scene && entered.from && !entered.fromState.isEmpty())
        entered.from->stopStateOnChildren(entered.fromState);
}

// ---- Switching ----

bool SceneManager::switchScene(SceneNode* scene, NameId state)
{
    // A null scene is never in transition, so switchScene(nullptr) only clears the manager.
    if (isInTransition(scene))
        return false;
    if (state.isEmpty())
        state = navigationStates().to;

    // Every scene leaves; handlers may change the children meanwhile.
    const array<BaseNode*> leaving(getChildren());
    // The copy and the extra references keep every leaving child alive while its handlers run.
    for (BaseNode* child : leaving)
        child->addReference();
    for (BaseNode* child : leaving) {
        // Every current child, the new scene included if it is already one, is marked for removal.
        // attachSceneScheduler below takes the new scene back off that list.
        addPendingRemoval(child);
        if (SceneNode* old = asScene(child)) {
            const auto transition = makeRef<SceneTransitionEvent>(old, nullptr, true);
            old->onEvent(transition.get());
            const auto started = makeRef<SceneTransitionStartedEvent>(old, nullptr, true);
            old->onEvent(started.get());
        }
    }
    for (BaseNode* child : leaving)
        child->release();

    // All records are dropped, so the leaving scenes no longer hold anything in transition.
    m_transitions.clear();
    m_inputScene.reset(nullptr);
    if (!scene)
        return true;

    attachSceneScheduler(scene);
    addChild(scene);
    scene->setSceneManager(this, scene);
    scene->setFocused(false);
    sendAttached(scene, this);
    {
        const auto transition = makeRef<SceneTransitionEvent>(nullptr, scene, true);
        scene->onEvent(transition.get());
        const auto started = makeRef<SceneTransitionStartedEvent>(nullptr, scene, true);
        sendBubbling(scene, started.get());
    }

    m_inputScene.reset(scene);
    // With no from side there is one record, and it completes when scene's state ends.
    m_transitions.push_back(SceneTransition{nullptr, NameId(), scene, state, true, false});
    scene->setStateOnChildren(state, nullptr, 1);
    return true;
}

bool SceneManager::showScene(SceneNode* from, SceneNode* to, NameId fromState, NameId toState, bool keepPreviousVisible)
{
    if (!to || isInTransition(to))
        return false;
    // Showing a scene over itself or over a scene above it would close the
    // previousScene chain into a loop.
    if (from && (to == from || isBelow(to, from)))
        return false;
    if (fromState.isEmpty())
        fromState = navigationStates().from;
    if (toState.isEmpty())
        toState = navigationStates().to;

    // A from that is still playing a navigation has its states stopped before its new fromState
    // starts.
    if (from && isInTransition(from))
        cutTransitionShort(from);

    const auto transition = makeRef<SceneTransitionEvent>(from, to, true);
    const auto started = makeRef<SceneTransitionStartedEvent>(from, to, true);

    BaseNode* parent = this;
    // By default the new scene goes in as the manager's last child. With a parented from, it goes
    // under from's parent with from as the sibling.
    BaseNode* sibling = getChildren().empty() ? nullptr : getChildren().getLast();
    if (from) {
        // A scene that is under nothing leaves its successor to the manager.
        if (from->getParent()) {
            parent = from->getParent();
            sibling = from;
        }
        from->setFocused(false);
        from->onEvent(transition.get());
        sendBubbling(from, started.get());
    }

    attachSceneScheduler(to);
    to->setPreviousScene(from);
    attachScene(to, parent, sibling);
    to->onEvent(transition.get());
    sendBubbling(to, started.get());

    // The input scene moves only when there is a from, so a first scene shown with no from leaves
    // it unchanged.
    if (from)
        m_inputScene.reset(to);

    const SceneTransition record{from, fromState, to, toState, true, keepPreviousVisible};
    m_transitions.push_back(record);
    if (from) {
        // With a from there is one identical record per side. Each side's finished report removes
        // one record, so both scenes stay in transition until both have played.
        m_transitions.push_back(record);
        from->setStateOnChildren(fromState, nullptr, 1);
    }
    to->setStateOnChildren(toState, nullptr, 1);
    return true;
}

bool SceneManager::closeScenes(SceneNode* from, SceneNode* to, NameId fromState, NameId toState)
{
    if (!from || !to || isInTransition(from) || isInTransition(to) || !isBelow(to, from))
        return false;
    if (fromState.isEmpty())
        fromState = navigationStates().backFrom;
    if (toState.isEmpty())
        toState = navigationStates().backTo;

    // Every scene strictly between the two is marked for removal: closing D over C over B down to
    // B removes C, and D's previous scene becomes B.
    for (SceneNode* between = from->getPreviousScene(); between != to; between = between->getPreviousScene())
        addPendingRemoval(between);
    from->setPreviousScene(to);

    from->setFocused(false);
    to->setFocused(false);
    // The scene closed down to may have been hidden and paused when it was covered, so it is made
    // visible and its scheduler runs again.
    to->setVisible(true);
    if (Scheduler* scheduler = to->getOwnSceneScheduler())
        scheduler->setRunning(true);

    // A message box closes without transition events. It gets a single record for its own state,
    // and its finished report posts MessageBoxClosedEvent instead.
    const bool box = isMessageBox(from);
    if (!box) {
        const auto transition = makeRef<SceneTransitionEvent>(from, to, false);
        from->onEvent(transition.get());
        to->onEvent(transition.get());
        const auto started = makeRef<SceneTransitionStartedEvent>(from, to, false);
        sendBubbling(from, started.get());
        sendBubbling(to, started.get());
    }

    m_inputScene.reset(to);
    const SceneTransition record{from, fromState, to, toState, false, false};
    m_transitions.push_back(record);
    if (!box)
        m_transitions.push_back(record);
    from->setStateOnChildren(fromState, nullptr, 1);
    if (!box)
        to->setStateOnChildren(toState, nullptr, 1);
    return true;
}

IMessageBox* SceneManager::showMessageBox(SceneNode* owner, NameId templateName, const array<stringw>& buttonTexts,
                                          const stringw& title, const stringw& body)
{
    if (!owner || isInTransition(owner) || !m_templateCollection)
        return nullptr;
    BaseNode* source = m_templateCollection->findTemplate(templateName);
    if (!source)
        return nullptr;

    IMessageBox* made = IMessageBox::create(ContentKey());
    SceneNode* box = made ? made->asSceneNode() : nullptr;
    if (!box)
        return nullptr;
    // Only the template's bounds are used here, for the centring below.
    box->setBounds(source->getBounds());
    // Without a scene manager yet, the template is built when the box is attached.
    box->setTemplateName(templateName);
    made->setButtonTexts(buttonTexts);
    made->setTitle(title);
    made->setBody(body);

    const vector3d& at = owner->getPosition();
    const vector3d ownerSize = owner->getBounds();
    const vector3d boxSize = box->getBounds();
    // Centres the box on the owner's bounds and keeps the owner's z. For example, owner x 100,
    // owner width 400 and box width 200 give 100 + (400 - 200) * 0.5 = 200.
    box->setPosition(vector3d(at.x + (ownerSize.x - boxSize.x) * 0.5f, at.y + (ownerSize.y - boxSize.y) * 0.5f, at.z));

    owner->setFocused(false);
    attachSceneScheduler(box);
    box->setPreviousScene(owner);
    // The box goes in next to the owner, under the owner's parent, or under the manager when the
    // owner has none.
    attachScene(box, owner->getParent() ? owner->getParent() : this, owner);

    m_inputScene.reset(box);
    // There is one record: the owner plays nothing and stays visible, and the record completes
    // when the box's state ends.
    m_transitions.push_back(SceneTransition{owner, NameId(), box, navigationStates().to, true, true});
    box->setStateOnChildren(navigationStates().to, nullptr, 1);

    // Its parent holds the box now.
    box->release();
    return made;
}

SceneNode* SceneManager::getInputScene() const
{
    // m_inputScene is only ever set to scenes, so the static cast holds.
    return static_cast<SceneNode*>(m_inputScene.get());
}

bool SceneManager::onChildrenStateFinished(ChildrenStateFinishedEvent* event)
{
    // Reports for other nodes, or for scenes under another manager, are ignored. Every path
    // answers false, so the report stays unhandled.
    SceneNode* scene = asScene(event->node);
    if (!scene || scene->getSceneManager() != this)
        return false;

    // A side that plays no state waits for nothing: a report of the empty
    // name (which a state set from a file may carry) completes no side.
    if (event->stateName.isEmpty())
        return false;
    const SceneTransition transition = findTransition(scene);
    // This is the leaving side: it completes once the state that was started for it ends.
    if (transition.from == scene) {
        if (event->stateName != transition.fromState)
            return false;
        removeTransition(scene);
        if (isMessageBox(scene)) {
            if (transition.to) {
                const IMessageBox* box = IMessageBox::fromScene(scene);
                // The box's result index, or 0 when the scene offers no IMessageBox.
                const auto closed = makeRef<MessageBoxClosedEvent>(box ? static_cast<u32>(box->getResultIndex()) : 0u);
                post(transition.to, EventRoute::Direct, closed.get());
            }
        } else {
            const auto finished =
                makeRef<SceneTransitionFinishedEvent>(transition.from, transition.to, transition.forward);
            post(scene, EventRoute::Bubble, finished.get());
        }
        // A closing scene is removed at the next flush. A forward scene that does not keep its
        // predecessor visible is hidden, and so is its whole chain below it, with their schedulers
        // paused.
        if (!transition.forward) {
            addPendingRemoval(scene);
        } else if (!transition.keepPreviousVisible) {
            // The scene and those it was shown over are covered now.
            for (SceneNode* covered = scene; covered; covered = covered->getPreviousScene()) {
                covered->setVisible(false);
                if (Scheduler* scheduler = covered->getOwnSceneScheduler())
                    scheduler->setRunning(false);
            }
        }
    } else if (transition.to == scene) {
        // This is the arriving side: it finishes, takes the focus, and gets a mouse move at the
        // current cursor so its controls see where the cursor already is.
        if (event->stateName != transition.toState)
            return false;
        removeTransition(scene);
        {
            const auto finished =
                makeRef<SceneTransitionFinishedEvent>(transition.from, transition.to, transition.forward);
            post(scene, EventRoute::Bubble, finished.get());
        }
        scene->setFocused(true);
        vector2di cursor;
        if (m_eventSource && m_eventSource->getCursorPosition(cursor)) {
            const auto moved = makeRef<MouseMoveEvent>(cursor.x, cursor.y, 0);
            post(scene, EventRoute::BroadcastChildrenFirst, moved.get());
        }
    }
    return false;
}

// ---- Templates ----

void SceneManager::setTemplateCollection(TemplateCollectionNode* collection)
{
    // The reference is taken before the old one is released, so passing the current collection
    // again is harmless. Setting null broadcasts nothing.
    if (collection)
        collection->addReference();
    if (m_templateCollection)
        m_templateCollection->release();
    m_templateCollection = collection;
    if (collection) {
        const auto changed = makeRef<ObjectTemplateEvent>(collection);
        routeToChildren(EventRoute::BroadcastChildrenFirst, changed.get());
    }
}

TemplateCollectionNode* SceneManager::getTemplateCollection() const
{
    return m_templateCollection;
}

// ---- Event queue ----

void SceneManager::post(IEventListener* receiver, u32 phase, Event* event)
{
    m_events.post(receiver, phase, event);
}

bool SceneManager::run(u32)
{
    // Removals come after the drain, so scenes marked by handlers during it leave in the same
    // update.
    m_events.drain();
    flushRemovals();
    return true;
}

// ---- Event routing ----

bool SceneManager::routeToChildren(u32 phase, Event* event)
{
    // An input event reaches only the input scene, and only while that scene is a direct child of
    // the manager and is not in transition. Its children get the event before the scene's own
    // onEvent.
    if (event->isKindOf(EventKind::Input)) {
        SceneNode* scene = getInputScene();
        if (!scene || scene->getParent() != this || getChildren().linearSearch(scene) < 0 || isInTransition(scene))
            return false;
        return scene->routeToChildren(EventRoute::BroadcastChildrenFirst, event) || scene->onEvent(event);
    }

    // A manager nested under another manager does not pass these three broadcasts on to its
    // scenes.
    if (getSceneManager()) {
        const u32 id = event->getTypeId();
        if (id == NodeEventId::SceneAttached || id == NodeEventId::ObjectTemplate ||
            id == NodeEventId::DictionaryChanged)
            return false;
    }
    return routeToChildrenInOrder(phase, event);
}

bool SceneManager::routeToParent(u32 phase, Event* event)
{
    BaseNode* parent = getParent();
    if (parent && (parent->getCategoryMask() & event->getCategoryMask()) != 0)
        return parent->dispatch(phase, event);
    // Without a parent, or when the parent takes none of the event's categories, the event is
    // reported as handled, which ends the bubbling here.
    return true;
}

// ---- Rendering ----

void SceneManager::render(VideoDriver* driver)
{
    if (!driver)
        return;
    updateTransform();
    const array<BaseNode*>& scenes = getChildren();
    for (u32 i = 0; i < scenes.size(); ++i)
        scenes[i]->collectRenderItems(m_renderQueue);
    // Sorting happens only when setSortByDepth enabled it and there are at least two items.
    // Otherwise items draw in collection order.
    if (m_sortByDepth && m_renderQueue.size() >= 2)
        m_renderQueue.sort();

    QuadBatcher* batcher = driver->getQuadBatcher();
    batcher->flush();
    batcher->begin();
    for (const RenderItem& item : m_renderQueue)
        item.node->render(driver, 0);
    batcher->end();
    // The queue is emptied after drawing so the next frame collects afresh.
    m_renderQueue.truncate(0);
}

void SceneManager::collectRenderItems(RenderQueue& queue)
{
    if (!isVisible())
        return;
    updateTransform();
    // When nested, the manager is a single item, and its render then draws its own scenes through
    // the render method below.
    queue.push_back(RenderItem{this, 0, getAbsoluteDepth()});
}

void SceneManager::render(VideoDriver* driver, u32)
{
    render(driver);
}

} // namespace qe
