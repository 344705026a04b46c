/*
 * Implements the base scene-graph node: a counted tree node that holds references to its children
 * and its named states, builds its absolute 2D transform and tint from its parent's, collects and
 * draws render items (under a scissor when its children are clipped), and moves events up, down or
 * through the scene manager's queue. Setters only store a value and raise a dirty flag.
 * updateTransform, called while render items are collected, then recomputes the absolute values
 * for the subtree. A node gets its scene manager and scene when it is put under a parent, and that
 * is also when its default state starts. When a state ends, the node tells its parent, which
 * counts finished children per state name and raises ChildrenStateFinishedEvent at zero.
 */
#include "engine/scene/nodes/BaseNode.h"

#include "engine/core/base/Assert.h"
#include "engine/core/math/MathUtil.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/states/State.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/VideoDriver.h"

#include <cmath>
#include <utility>

namespace qe {

namespace {

// Degrees to radians. Rotation and skew are stored in degrees, and std::cos, std::sin and std::tan
// take radians.
constexpr f32 kDegreesToRadians = 0.017453292f;

// writeProperties compares against these defaults, within kRoundingError, so only values that
// differ from them are stored.
const vector3d kDefaultPosition(0.0f, 0.0f, 0.0f);
const vector3d kDefaultRotation(0.0f, 0.0f, 0.0f);
const vector3d kDefaultScale(1.0f, 1.0f, 1.0f);
const vector3d kDefaultBounds(100.0f, 100.0f, 0.0f);
constexpr u32 kOpaqueWhite = 0xFFFFFFFFu;

// Outside [1 - tolerance, 1 + tolerance].
bool isScaling(f32 factor)
{
    // Examples: a factor of 1.0 is not scaling; 0.5 and 2.0 are scaling for any tolerance below
    // 0.5.
    return factor + kRoundingError < 1.0f || factor - kRoundingError > 1.0f;
}

// One generation further down for findChild and setStateOnChildren: -1 is
// unlimited; 0 becomes -1; false for 1 and anything below -1, which end here.
bool descend(s32& depth)
{
    // Trace: findChild(name, 2) checks the children, then calls each child with depth 1. That call
    // checks the grandchildren, and descend then returns false.
    if (depth == -1)
        return true;
    if (depth == 1 || depth < -1)
        return false;
    --depth;
    return true;
}

} // namespace

// A parent given here takes its own reference through addChild. The creation reference stays with
// the creator.
BaseNode::BaseNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : IContent(key), m_sceneManager(sceneManager)
{
    ++s_createdCount;
    setShareMode(ContentShareMode::Clone);
    setCategoryMask(kCategoryMask);
    if (parent)
        parent->addChild(this);
}

BaseNode::~BaseNode()
{
    // Registered weak slots are nulled first, so their holders read null, not a pointer to a dead
    // node. Then the children lose their parent and this node's reference, and the states are
    // released.
    for (BaseNode** slot : m_weakPointers)
        *slot = nullptr;
    m_weakPointers.clear();
    removeAllChildren();
    removeAllStates();
}

// ---- Class identity ----

const PropertyTable& BaseNode::getPropertyTable() const
{
    // Built once, on the first call. Each entry binds a stored name to a getter and setter pair
    // and extends ReflectiveObject's table.
    static const PropertyTable table = makePropertyTable(ReflectiveObject::getPropertyTable(), {
        propertyEntry<&BaseNode::getName, &BaseNode::setName>("Name"),
        propertyEntry<&BaseNode::isVisible, &BaseNode::setVisible>("Visible"),
        propertyEntry<&BaseNode::getPosition, &BaseNode::setPosition>("Position"),
        propertyEntry<&BaseNode::getRotation, &BaseNode::setRotation>("Rotation"),
        propertyEntry<&BaseNode::getScale, &BaseNode::setScale>("Scale"),
        propertyEntry<&BaseNode::getBounds, &BaseNode::setBounds>("Bounds"),
        propertyEntry<&BaseNode::getPivotPoint, &BaseNode::setPivotPoint>("PivotPoint"),
        propertyEntry<&BaseNode::getSkew, &BaseNode::setSkew>("Skew"),
        propertyEntry<&BaseNode::getTintColor, &BaseNode::setTintColor>("TintColor"),
        propertyEntry<&BaseNode::getDefaultState, &BaseNode::setDefaultState>("DefaultState"),
        propertyEntry<&BaseNode::isChildrenClipped, &BaseNode::setChildrenClipped>("ChildrenClipped"),
        propertyEntry<&BaseNode::getCanBeHit, &BaseNode::setCanBeHit>("CanBeHit"),
        propertyEntry<&BaseNode::isDebugDataVisible, &BaseNode::setDebugDataVisible>("DebugDataVisible"),
        propertyEntry<&BaseNode::getBubbleAnimStateEvents, &BaseNode::setBubbleAnimStateEvents>(
            "BubbleAnimStateEvents"),
    });
    return table;
}

const stringw& BaseNode::getStaticClassName()
{
    static const stringw name("BaseNode");
    return name;
}

const stringw& BaseNode::getTypeName() const
{
    return getStaticClassName();
}

const stringw& BaseNode::getClassName() const
{
    return getStaticClassName();
}

u32 BaseNode::getNodeTypeId() const
{
    return kNodeTypeId;
}

bool BaseNode::isKindOf(u32 typeId) const
{
    return typeId == kNodeTypeId;
}

vector3d BaseNode::getBounds() const
{
    return m_bounds;
}

// ---- Cloning ----

BaseNode* BaseNode::clone(BaseNode* parent, SceneManager* sceneManager)
{
    return cloneAs<BaseNode>(parent, sceneManager);
}

BaseNode* BaseNode::finishClone(BaseNode* node, BaseNode* parent, SceneManager* sceneManager)
{
    // copyValuesFrom also clones the source's children and states. onLoaded runs only after the
    // node is complete.
    node->copyValuesFrom(this, sceneManager);
    node->onLoaded();
    // The parent keeps the clone; the creation reference is not the caller's.
    if (parent && node->m_parent == parent)
        node->release();
    return node;
}

IContent* BaseNode::cloneAsContent()
{
    // There is no parent, so the caller receives the creation reference.
    return clone(nullptr, nullptr);
}

void BaseNode::copyValuesFrom(BaseNode* source, SceneManager*)
{
    // Copying from itself would clone its children into itself without end.
    if (!source || source == this)
        return;
    copyOwnValuesFrom(source);
    cloneChildrenAndStates(source, this);
}

void BaseNode::copyOwnValuesFrom(const BaseNode* source)
{
    // The cached absolute transform and skew factors are copied as they are. Dirty flags, the
    // absolute tint, the parent, the children and the current state are not copied.
    m_name = source->m_name;
    m_visible = source->m_visible;
    m_absoluteTransform = source->m_absoluteTransform;
    m_position = source->m_position;
    m_rotation = source->m_rotation;
    m_scale = source->m_scale;
    m_bounds = source->m_bounds;
    m_pivotPoint = source->m_pivotPoint;
    m_skew = source->m_skew;
    m_skewFactors = source->m_skewFactors;
    m_tintColor = source->m_tintColor;
    m_nodeLayout = source->m_nodeLayout;
    m_canBeHit = source->m_canBeHit;
    m_childrenClipped = source->m_childrenClipped;
    m_defaultState = source->m_defaultState;
    m_debugDataVisible = source->m_debugDataVisible;
    m_bubbleAnimStateEvents = source->m_bubbleAnimStateEvents;
}

void BaseNode::cloneChildrenAndStates(BaseNode* source, BaseNode* target)
{
    if (!source || !target || source == target)
        return;

    // The count is taken first: a clone appended under a target inside
    // source's subtree must not be cloned again.
    const u32 childCount = source->m_children.size();
    for (u32 i = 0; i < childCount && i < source->m_children.size(); ++i) {
        BaseNode* child = source->m_children[i];
        // Children kept out of the child list, or flagged as not saved, get no copy. Each clone
        // lands under target because target is passed as its parent.
        if (!child->m_notInChildList && !child->m_notSaved)
            child->clone(target, target->m_sceneManager);
    }

    for (auto it = source->m_states.getIterator(); !it.atEnd(); ++it) {
        State* copy = it->value->clone(target, target->m_sceneManager);
        if (!copy)
            continue;
        // The map takes its own reference only on insertion. The release below drops the reference
        // the clone returned, so a copy whose name target already has is let go.
        if (target->m_states.insertUnique(copy->getName(), copy).inserted) {
            copy->addReference();
            copy->setNode(target);
        }
        copy->release();
    }

    // Restarted after the states are copied, because setState finds only states already in the
    // map.
    if (!target->m_defaultState.isEmpty()) {
        target->stopCurrentState(false);
        target->setState(target->m_defaultState, nullptr, NameId());
    }
}

void BaseNode::onLoaded()
{
}

// ---- Tree ----

bool BaseNode::isAncestorOf(const BaseNode* node) const
{
    // Starts at node's parent, so a node is not its own ancestor and null has none.
    for (const BaseNode* up = node ? node->m_parent : nullptr; up; up = up->m_parent)
        if (up == this)
            return true;
    return false;
}

void BaseNode::addChild(BaseNode* node)
{
    // Refusing an ancestor of this node keeps the tree free of cycles.
    if (!node || node == this || node->isAncestorOf(this))
        return;
    // Taken before the old parent's removeChild releases its reference; otherwise the node could
    // be destroyed in between. Re-adding an existing child moves it to the end.
    node->addReference();
    if (node->m_parent)
        node->m_parent->removeChild(node);
    // An unlisted node still gets its parent, manager and scene, but the child-list walks
    // (drawing, routing, cloning, finding) skip it.
    if (!node->m_notInChildList)
        m_children.push_back(node);
    node->m_parent = this;
    node->setSceneManager(m_sceneManager, m_scene);
}

void BaseNode::insertChild(BaseNode* node, BaseNode* sibling)
{
    if (!node || node == this || node->isAncestorOf(this))
        return;
    node->addReference();
    if (node->m_parent)
        node->m_parent->removeChild(node);
    node->m_parent = this;
    node->setSceneManager(m_sceneManager, m_scene);
    if (node->m_notInChildList)
        return;
    // Examples: with children [A, B, C] and sibling B, index is 2, giving [A, B, node, C]. A null
    // sibling puts the node first. A sibling that is not found puts it last.
    u32 index = 0;
    if (sibling) {
        const s32 found = m_children.linearSearch(sibling);
        index = found < 0 ? m_children.size() : static_cast<u32>(found) + 1;
    }
    m_children.insert(node, index);
}

bool BaseNode::removeChild(BaseNode* node)
{
    // Only listed children are removed; an unlisted one gives false. Its subtree loses manager and
    // scene before the release, which may destroy the node.
    if (!node || m_children.linearSearch(node) < 0)
        return false;
    node->m_parent = nullptr;
    node->setSceneManager(nullptr, nullptr);
    m_children.eraseValue(node);
    node->release();
    return true;
}

void BaseNode::removeAllChildren()
{
    // The list is moved out first, so a child destroyed by its release sees this node with no
    // children. Only the direct children's parent and manager are cleared.
    array<BaseNode*> children(std::move(m_children));
    for (BaseNode* child : children) {
        child->m_parent = nullptr;
        child->m_sceneManager = nullptr;
        child->release();
    }
}

void BaseNode::detachUnlistedChild(BaseNode* node)
{
    if (!node || node->m_parent != this)
        return;
    // For a node kept out of m_children: only the links are cleared, and the reference count stays
    // as it is.
    node->m_parent = nullptr;
    node->m_sceneManager = nullptr;
}

void BaseNode::setParent(BaseNode* newParent)
{
    // A move that addChild refuses leaves the node where it is: detached, it
    // would lose its parent's reference and could die with its subtree.
    if (newParent && (newParent == this || isAncestorOf(newParent)))
        return;
    // Keeps the node alive between the old parent's release and the new parent's addReference.
    // With a null parent it only leaves, and this release may then destroy it.
    addReference();
    if (m_parent)
        m_parent->removeChild(this);
    if (newParent)
        newParent->addChild(this);
    release();
}

BaseNode* BaseNode::findChild(NameId name, s32 depth) const
{
    // Every direct child is compared before any grandchild, so the match nearest the top wins
    // within each subtree level.
    for (BaseNode* child : m_children)
        if (child->m_name == name)
            return child;
    if (!descend(depth))
        return nullptr;
    for (BaseNode* child : m_children)
        if (BaseNode* found = child->findChild(name, depth))
            return found;
    return nullptr;
}

BaseNode* BaseNode::findNodeAt(const vector2d& point)
{
    // A node's own hit wins over its children. Children are tried in list order, and the first hit
    // is returned. The base hitTest is always false, so a plain node only passes hits on to its
    // children.
    if (!m_visible || !m_canBeHit)
        return nullptr;
    if (hitTest(point))
        return this;
    for (u32 i = 0; i < m_children.size(); ++i) {
        BaseNode* child = m_children[i];
        if (!child->m_visible || !child->m_canBeHit)
            continue;
        if (BaseNode* found = child->findNodeAt(point))
            return found;
    }
    return nullptr;
}

bool BaseNode::hitTest(const vector2d&)
{
    return false;
}

// ---- Transform and colour ----

void BaseNode::setPosition(const vector3d& position)
{
    // The setters only store and flag. Nothing is recomputed until updateTransform runs.
    m_position = position;
    m_transformChanged = true;
}

void BaseNode::setRotation(const vector3d& rotation)
{
    m_rotation = rotation;
    m_transformChanged = true;
}

void BaseNode::setScale(const vector3d& scale)
{
    m_scale = scale;
    m_transformChanged = true;
}

void BaseNode::setBounds(const vector3d& bounds)
{
    m_bounds = bounds;
    m_transformChanged = true;
}

void BaseNode::setPivotPoint(const vector2d& pivot)
{
    m_pivotPoint = pivot;
    m_transformChanged = true;
}

void BaseNode::setSkew(const vector2d& skew)
{
    m_skew = skew;
    m_skewChanged = true;
}

void BaseNode::setTintColor(color tint)
{
    m_tintColor = tint;
    m_colorChanged = true;
}

matrix4x4 BaseNode::getRelativeTransform() const
{
    matrix4x4 m;
    // e[0] and e[1] form the x axis, e[4] and e[5] the y axis, and e[12] to e[14] the translation.
    // Only the z rotation is applied.
    f32* e = m.m;
    // Rotation and scaling are skipped when they would change nothing, so an
    // untransformed node costs no trigonometry.
    if (absf(m_rotation.z) > kRoundingError) {
        const f32 angle = m_rotation.z * kDegreesToRadians;
        const f32 c = std::cos(angle);
        const f32 s = std::sin(angle);
        e[0] = c;
        e[1] = s;
        e[4] = -s;
        e[5] = c;
    }
    e[12] = m_position.x;
    e[13] = m_position.y;
    e[14] = m_position.z;
    // Scaling multiplies each axis column, so rotation and scale combine. Example: at 90 degrees
    // with scale (2, 1), the x axis becomes (0, 2).
    if (isScaling(m_scale.x) || isScaling(m_scale.y)) {
        e[0] *= m_scale.x;
        e[1] *= m_scale.x;
        e[4] *= m_scale.y;
        e[5] *= m_scale.y;
    }
    // The skew factors from updateTransform are added to the cross terms. A 45-degree x skew gives
    // a factor of 1, so x shifts by one unit per unit of y.
    e[4] += m_skewFactors.x;
    e[1] += m_skewFactors.y;
    // Moves the translation so the pivot point lands on the position. Example: unrotated and
    // unscaled, pivot (10, 20) at position (100, 100), e[12] becomes 90 and e[13] becomes 80.
    if (m_pivotPoint.x != 0.0f || m_pivotPoint.y != 0.0f) {
        e[12] -= m_pivotPoint.y * e[4] + m_pivotPoint.x * e[0];
        e[13] -= m_pivotPoint.y * e[5] + m_pivotPoint.x * e[1];
    }
    return m;
}

void BaseNode::updateAbsoluteTransform()
{
    // Needs the parent's absolute transform to be current. The whole subtree is recomputed, and
    // each descendant's transform flag is cleared on the way.
    const matrix4x4 relative = getRelativeTransform();
    if (m_parent)
        matrix4x4::multiply2d(m_parent->m_absoluteTransform, relative, m_absoluteTransform);
    else
        m_absoluteTransform = relative;
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->updateAbsoluteTransform();
    m_transformChanged = false;
}

void BaseNode::updateAbsoluteColor()
{
    // Each absolute tint is the parent's absolute tint modulated by the node's own; a root uses
    // its own tint.
    m_absoluteTint = m_parent ? m_parent->m_absoluteTint.modulate(m_tintColor) : m_tintColor;
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->updateAbsoluteColor();
    m_colorChanged = false;
}

void BaseNode::updateTransform()
{
    // Skew is turned into tangents only when it changes, because getRelativeTransform reads the
    // cached factors.
    if (m_skewChanged) {
        m_skewFactors.x = m_skew.x != 0.0f ? std::tan(m_skew.x * kDegreesToRadians) : 0.0f;
        m_skewFactors.y = m_skew.y != 0.0f ? std::tan(m_skew.y * kDegreesToRadians) : 0.0f;
        updateAbsoluteTransform();
        m_skewChanged = false;
    } else if (m_transformChanged) {
        updateAbsoluteTransform();
    }
    if (m_colorChanged)
        updateAbsoluteColor();
}

bool BaseNode::isPointInside(const vector2d& point) const
{
    matrix4x4 inverse;
    // A transform that cannot be inverted, such as one with zero scale, hits nothing.
    if (!m_absoluteTransform.getInverse2d(inverse))
        return false;
    vector2d local = point;
    inverse.transformPoint2d(local);
    // Bounds are open at both ends. With bounds (100, 100), local (0, 50) is outside and (1, 50)
    // is inside.
    return local.x > 0.0f && local.x < m_bounds.x && local.y > 0.0f && local.y < m_bounds.y;
}

// ---- Rendering ----

void BaseNode::collectRenderItems(RenderQueue& queue)
{
    collectSubtreeItems(queue, nullptr);
}

void BaseNode::render(VideoDriver* driver, u32)
{
    renderClippedChildren(driver, nullptr);
}

void BaseNode::collectSubtreeItems(RenderQueue& queue, BaseNode* templateRoot)
{
    if (!m_visible)
        return;
    // Run before the children are collected, so a parent's absolute transform is current when its
    // children compose with it.
    updateTransform();
    // A clipped node goes into the queue as one item at its depth, and its render draws the
    // children under the scissor. It adds nothing when it has neither children nor a template
    // root.
    if (m_childrenClipped) {
        if (templateRoot || !m_children.empty())
            queue.push_back(RenderItem{this, 0, getAbsoluteDepth()});
        return;
    }
    // Template items come before the children. An unclipped node adds no item for itself.
    if (templateRoot)
        templateRoot->collectRenderItems(queue);
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->collectRenderItems(queue);
}

void BaseNode::renderClippedChildren(VideoDriver* driver, BaseNode* templateRoot)
{
    if (!m_childrenClipped)
        return;
    // Builds a private queue in the same order collectSubtreeItems would, so clipped children are
    // sorted and drawn apart from the outer queue.
    RenderQueue queue;
    if (templateRoot)
        templateRoot->collectRenderItems(queue);
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->collectRenderItems(queue);
    renderClipped(driver, queue);
}

void BaseNode::renderClipped(VideoDriver* driver, RenderQueue& queue)
{
    // Sorted only when the manager asks for it, and before the driver check.
    if (m_sceneManager && m_sceneManager->isSortByDepth() && queue.size() > 1)
        queue.sort();
    if (!driver || queue.empty())
        return;

    // What was batched before belongs outside the clip: draw it first.
    QuadBatcher* batcher = driver->getQuadBatcher();
    // Quads batched earlier belong outside the clip, so they are drawn now.
    batcher->flush();
    const rectInt outerRect = driver->getScissorRect();
    const bool outerEnabled = driver->isScissorEnabled();
    // Intersected with the current scissor, so nested clipped nodes can only shrink the drawn
    // area.
    const ClipRect clip =
        intersectClipRect(getClipRect(), ClipRect{outerRect.x0, outerRect.y0, outerRect.x1, outerRect.y1});
    driver->setScissorRect(rectInt(clip.left, clip.top, clip.right, clip.bottom));
    driver->enableScissor(true);

    for (const RenderItem& item : queue)
        item.node->render(driver, 0);

    // Flushed before the scissor is restored, so this queue's quads are drawn clipped. The outer
    // rectangle and its enabled flag are then put back as they were.
    batcher->flush();
    driver->setScissorRect(outerRect);
    driver->enableScissor(outerEnabled);
}

ClipRect BaseNode::getClipRect() const
{
    return makeClipRect(m_absoluteTransform, vector2d(m_bounds.x, m_bounds.y));
}

// ---- Scene manager and states ----

void BaseNode::setSceneManager(SceneManager* sceneManager, SceneNode* scene)
{
    // Applied down the whole subtree. Each node entering a scene starts its default state, parents
    // before children. A null scene starts nothing.
    m_sceneManager = sceneManager;
    m_scene = scene;
    if (scene)
        startDefaultState();
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->setSceneManager(sceneManager, scene);
}

Scheduler* BaseNode::getSceneScheduler() const
{
    // Null outside a manager. States started then get a null scheduler.
    return m_sceneManager ? m_sceneManager->getSceneScheduler(m_scene) : nullptr;
}

void BaseNode::addState(State* state)
{
    if (!state)
        return;
    // A duplicate name is ignored and takes no reference, so the caller's reference is left as it
    // is.
    if (m_states.insertUnique(state->getName(), state).inserted) {
        state->addReference();
        state->setNode(this);
    }
}

State* BaseNode::findState(NameId name) const
{
    State* const* state = m_states.findValue(name);
    return state ? *state : nullptr;
}

void BaseNode::stopState(NameId name, bool immediately)
{
    if (State* state = findState(name))
        state->stop(immediately);
}

void BaseNode::stopAllStates(bool immediately)
{
    // A stop reports to this node and its parent, whose handlers may change
    // the map: walk a counted copy.
    array<State*> states;
    for (auto it = m_states.getIterator(); !it.atEnd(); ++it) {
        it->value->addReference();
        states.push_back(it->value);
    }
    for (State* state : states) {
        state->stop(immediately);
        state->release();
    }
}

void BaseNode::removeAllStates()
{
    // Moved out first, so releases see an empty map. The current state is dropped without being
    // stopped.
    map<NameId, State*> states(std::move(m_states));
    m_currentState = nullptr;
    for (auto it = states.getIterator(); !it.atEnd(); ++it)
        it->value->release();
}

void BaseNode::stopCurrentState(bool immediately)
{
    // Cleared only after stop returns, so handlers run by the stop still see the state as current.
    if (State* current = m_currentState) {
        current->stop(immediately);
        m_currentState = nullptr;
    }
}

void BaseNode::startDefaultState()
{
    if (m_defaultState.isEmpty())
        return;
    // The current state is stopped first, even when it is the default state itself, so the default
    // state restarts.
    stopCurrentState(false);
    setState(m_defaultState, nullptr, NameId());
}

void BaseNode::setState(NameId name, StateFallback fallback, NameId notifyName)
{
    if (name.isEmpty())
        return;
    // The requested name is kept for reports while fallbacks are tried. Example: A is missing and
    // fallback(A) gives B; B plays, but listeners hear A.
    if (notifyName.isEmpty())
        notifyName = name;
    if (State* state = findState(name)) {
        stopCurrentState(false);
        m_currentState = state;
        state->start(getSceneScheduler(), notifyName);
        return;
    }
    if (fallback) {
        const NameId other = fallback(name);
        if (!other.isEmpty()) {
            setState(other, fallback, notifyName);
            return;
        }
    }
    // No state and no fallback. The parent still gets a finish for notifyName, so its child
    // counter goes down and a navigation is not left waiting.
    notifyStateChange(notifyName, false);
}

void BaseNode::notifyStateChange(NameId name, bool children)
{
    if (!children) {
        // Not found, then finished, both reported to the parent: directly, or bubbling when
        // m_bubbleAnimStateEvents is set.
        const u32 phase = m_bubbleAnimStateEvents ? EventRoute::Bubble : EventRoute::Direct;
        const auto notFound = makeRef<StateNotFoundEvent>(this, name);
        routeToParent(phase, notFound.get());
        const auto finished = makeRef<NodeStateFinishedEvent>(this, name);
        routeToParent(phase, finished.get());
    } else {
        // A node with nothing to play reports both events to itself, so its own listeners still
        // see a start and an end.
        const auto started = makeRef<ChildrenStateStartedEvent>(this, name);
        onEvent(started.get());
        const auto finished = makeRef<ChildrenStateFinishedEvent>(this, name);
        onEvent(finished.get());
    }
}

void BaseNode::setStateOnChildren(NameId name, StateFallback fallback, s32 depth)
{
    startStateOnChildren(name, fallback, depth, nullptr);
}

void BaseNode::startStateOnChildren(NameId name, StateFallback fallback, s32 depth, BaseNode* templateRoot)
{
    if (m_children.empty() && !templateRoot) {
        notifyStateChange(name, true);
        return;
    }
    {
        const auto started = makeRef<ChildrenStateStartedEvent>(this, name);
        onEvent(started.get());
    }
    // Counted before any child starts: a child may finish at once.
    m_childStateCounters[name] = m_children.size() + (templateRoot ? 1 : 0);
    if (templateRoot)
        templateRoot->setStateOnChildren(name, fallback, depth);
    // Handlers may remove children on the way: the size is read every time.
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->setState(name, fallback, NameId());
    // With depth left, each child also plays the state on its own children.
    if (!descend(depth))
        return;
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->setStateOnChildren(name, fallback, depth);
}

void BaseNode::stopChildrenStates(bool immediately)
{
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->stopCurrentState(immediately);
}

bool BaseNode::onStateFinished(StateAnimatorsDoneEvent* event)
{
    // Only the end of the current state counts; ends of states already replaced are ignored.
    if (!m_currentState || m_currentState != event->state)
        return false;
    const NameId next = m_currentState->getNextState();
    // The parent may drop this node while it learns of the end.
    addReference();
    bool handled = false;
    {
        const auto finished = makeRef<NodeStateFinishedEvent>(this, event->stateName);
        // The direct report feeds the parent's child counter. With bubbling on, the parent's own
        // parents also see the report.
        handled = routeToParent(EventRoute::Direct, finished.get());
        if (m_bubbleAnimStateEvents && m_parent)
            m_parent->routeToParent(EventRoute::Bubble, finished.get());
    }
    // The next state is chained only when all of these hold: something besides the self-reference
    // still holds the node, no handler took the finish, the state was not stopped, and a next
    // state is named. Returns false so other listeners still see the event.
    if (getReferenceCount() > 1 && !handled && !event->stopped && !next.isEmpty())
        setState(next, nullptr, NameId());
    release();
    return false;
}

bool BaseNode::onChildStateFinished(NodeStateFinishedEvent* event)
{
    // Only reports from direct children count.
    if (!event->node || event->node->m_parent != this)
        return false;
    u32* remaining = m_childStateCounters.findValue(event->stateName);
    // Unknown names and spent counts are ignored, so a late duplicate report cannot fire twice.
    // Example: 2 goes to 1, then 0, which fires once.
    if (!remaining || *remaining == 0)
        return false;
    if (--*remaining == 0) {
        const auto done = makeRef<ChildrenStateFinishedEvent>(this, event->stateName);
        // The node's own handlers go first. The event reaches the parent only when none of them
        // takes it.
        if (!onEvent(done.get()))
            routeToParent(m_bubbleAnimStateEvents ? EventRoute::Bubble : EventRoute::Direct, done.get());
    }
    return false;
}

bool BaseNode::onSceneChanged(SceneAttachedEvent*)
{
    return false;
}

bool BaseNode::onTemplatesChanged(ObjectTemplateEvent*)
{
    return false;
}

bool BaseNode::onDictionaryChanged(DictionaryChangedEvent*)
{
    return false;
}

bool BaseNode::onEvent74(Event*)
{
    return false;
}

bool BaseNode::onAnimatorFinished(AnimatorFinishedEvent*)
{
    return false;
}

bool BaseNode::onStateStarted(StateStartedEvent*)
{
    return false;
}

bool BaseNode::onChildrenStateFinished(ChildrenStateFinishedEvent*)
{
    return false;
}

// ---- Weak pointers ----

void BaseNode::registerWeakPointer(BaseNode** slot)
{
    // The slot is written now and nulled when this node is destroyed. Registering a slot twice
    // stores it twice.
    if (!slot)
        return;
    *slot = this;
    m_weakPointers.push_back(slot);
}

void BaseNode::unregisterWeakPointer(BaseNode** slot)
{
    // Searches from the end and swap-removes, so slot order is not kept. The slot is nulled as it
    // goes.
    for (u32 i = m_weakPointers.size(); i > 0; --i) {
        if (m_weakPointers[i - 1] != slot)
            continue;
        *slot = nullptr;
        m_weakPointers[i - 1] = m_weakPointers.getLast();
        m_weakPointers.erase(m_weakPointers.size() - 1);
        return;
    }
}

// ---- Events ----

const MessageMap& BaseNode::getEventTable()
{
    static const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
        {SceneAttachedEvent::kTypeId, eventHandler<&BaseNode::onSceneChanged>},
        {ObjectTemplateEvent::kTypeId, eventHandler<&BaseNode::onTemplatesChanged>},
        {DictionaryChangedEvent::kTypeId, eventHandler<&BaseNode::onDictionaryChanged>},
        {NodeEventId::Event74, eventHandler<&BaseNode::onEvent74>},
        {AnimatorFinishedEvent::kTypeId, eventHandler<&BaseNode::onAnimatorFinished>},
        {StateStartedEvent::kTypeId, eventHandler<&BaseNode::onStateStarted>},
        {StateAnimatorsDoneEvent::kTypeId, eventHandler<&BaseNode::onStateFinished>},
        {NodeStateFinishedEvent::kTypeId, eventHandler<&BaseNode::onChildStateFinished>},
        {ChildrenStateFinishedEvent::kTypeId, eventHandler<&BaseNode::onChildrenStateFinished>},
    });
    return table;
}

bool BaseNode::routeToParent(u32 phase, Event* event)
{
    QE_ASSERT(event);
    // Nothing reaches the parent unless their category masks share a bit. Returns false with no
    // parent.
    if (m_parent && (m_parent->getCategoryMask() & event->getCategoryMask()) != 0)
        return m_parent->dispatch(phase, event);
    return false;
}

bool BaseNode::routeToChildren(u32 phase, Event* event)
{
    QE_ASSERT(event);
    // Last child first; a handler that removes children shortens the walk.
    u32 i = m_children.size();
    while (i > 0) {
        --i;
        // Skips indices that a handler's removals left past the end. Example: five children; index
        // 4's handler removes two, so index 3 is skipped and the walk goes on at 2.
        if (i >= m_children.size())
            continue;
        BaseNode* child = m_children[i];
        if ((child->getCategoryMask() & event->getCategoryMask()) != 0 && child->dispatch(phase, event))
            return true;
    }
    return false;
}

bool BaseNode::routeToChildrenInOrder(u32 phase, Event* event)
{
    // A handler that removes children shortens the walk.
    for (u32 i = 0; i < m_children.size(); ++i) {
        BaseNode* child = m_children[i];
        // The first child that handles the event ends the walk.
        if ((child->getCategoryMask() & event->getCategoryMask()) != 0 && child->dispatch(phase, event))
            return true;
    }
    return false;
}

void BaseNode::postEvent(IEventListener* receiver, u32 phase, Event* event)
{
    // Without a manager there is no queue, and the event is dropped silently, as it is when the
    // masks share no bit.
    if (!m_sceneManager || !receiver || !event)
        return;
    if ((receiver->getCategoryMask() & event->getCategoryMask()) != 0)
        m_sceneManager->post(receiver, phase, event);
}

void BaseNode::sendEventToParent(u32 phase, Event* event)
{
    if (m_parent)
        postEvent(m_parent, phase, event);
}

void BaseNode::postEventToChildren(u32 phase, Event* event)
{
    if (!m_sceneManager || !event)
        return;
    // Each matching child gets its own queue entry for the same event object, last child first.
    for (u32 i = m_children.size(); i > 0; --i) {
        BaseNode* child = m_children[i - 1];
        if ((child->getCategoryMask() & event->getCategoryMask()) != 0)
            m_sceneManager->post(child, phase, event);
    }
}

// ---- Properties ----

bool BaseNode::findPresent(const Properties& set, const char* key, PropertyDataRef& value)
{
    const string name(key);
    if (set.indexOf(name) < 0)
        return false;
    value = set.get(name);
    return true;
}

void BaseNode::writeName(Properties& set, const char* key, NameId name)
{
    // An empty name is not written, so reading it back leaves the field as it is.
    if (!name.isEmpty())
        set.setString(key, name.getName());
}

void BaseNode::writeProperties(Properties& set) const
{
    writeName(set, "Name", m_name);
    // Only values that differ from the defaults are written. Because readProperties leaves absent
    // keys alone, a round trip restores the node only when the reader starts from the defaults.
    if (!m_visible)
        set.setBool("Visible", false);
    if (!kDefaultPosition.equals(m_position, kRoundingError))
        set.setVector3d("Position", m_position);
    if (!kDefaultRotation.equals(m_rotation, kRoundingError))
        set.setVector3d("Rotation", m_rotation);
    if (!kDefaultScale.equals(m_scale, kRoundingError))
        set.setVector3d("Scale", m_scale);
    if (!kDefaultBounds.equals(m_bounds, kRoundingError))
        set.setVector3d("Bounds", m_bounds);
    if (m_pivotPoint.x != 0.0f || m_pivotPoint.y != 0.0f)
        set.setVector2d("PivotPoint", m_pivotPoint);
    if (m_skew.x != 0.0f || m_skew.y != 0.0f)
        set.setVector2d("Skew", m_skew);
    if (m_tintColor.value != kOpaqueWhite)
        set.setColor("TintColor", m_tintColor);
    if (m_nodeLayout != 0)
        set.setInt("NodeLayout", m_nodeLayout);
    writeName(set, "DefaultState", m_defaultState);
    if (m_childrenClipped)
        set.setBool("ChildrenClipped", true);
    if (!m_canBeHit)
        set.setBool("CanBeHit", false);
    if (m_debugDataVisible)
        set.setBool("DebugDataVisible", true);
    if (m_bubbleAnimStateEvents)
        set.setBool("BubbleAnimStateEvents", true);
}

void BaseNode::readProperties(Properties& set)
{
    // DebugDataVisible is written but deliberately not read back.
    readPresent(set, "Name", m_name);
    // Name, Visible, NodeLayout, DefaultState and the flags go straight into their fields. A new
    // DefaultState therefore does not restart any state.
    readPresent(set, "Visible", m_visible);
    // Transform, skew and tint go through their setters, so the dirty flags are raised for the
    // next update.
    readPresent(set, "Position", this, &BaseNode::setPosition);
    readPresent(set, "Rotation", this, &BaseNode::setRotation);
    readPresent(set, "Scale", this, &BaseNode::setScale);
    readPresent(set, "Bounds", this, &BaseNode::setBounds);
    readPresent(set, "PivotPoint", this, &BaseNode::setPivotPoint);
    readPresent(set, "Skew", this, &BaseNode::setSkew);
    readPresent(set, "TintColor", this, &BaseNode::setTintColor);
    readPresent(set, "NodeLayout", m_nodeLayout);
    readPresent(set, "DefaultState", m_defaultState);
    readPresent(set, "CanBeHit", m_canBeHit);
    readPresent(set, "BubbleAnimStateEvents", m_bubbleAnimStateEvents);
    readPresent(set, "ChildrenClipped", m_childrenClipped);
}

} // namespace qe
