#pragma once

// The base of every scene node: a named 2-D transform with a depth, a size
// and a tint, ordered children, and a set of states of which one runs. Nodes
// are counted content objects; a node holds a reference to each child and
// each state, while its parent, scene manager and scene pointers are not
// counted. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IContent.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/events/NodeEvents.h"
#include "engine/scene/nodes/NodeTypeIds.h"
#include "engine/scene/nodes/Reflection.h"
#include "engine/scene/nodes/RenderItem.h"

#include <type_traits>

namespace qe {

class IContentLoader;
class NodeFactory;
class Properties;
class Scheduler;
class SceneManager;
class SceneNode;
class State;
class VideoDriver;
class XmlReader;
class XmlWriter;

// The state that stands in for a missing one: -1 (the empty name) for none.
using StateFallback = NameId (*)(NameId name);

class BaseNode : public ReflectiveObject, public IContent, public IPropertyAccess
{
public:
    static constexpr u32 kContentType = makeContentType('s', 'n', 'o', 'd');
    static constexpr u32 kNodeTypeId = NodeTypeId::Base;
    static constexpr u32 kCategoryMask = EventCategory::Driver | EventCategory::System | EventCategory::Node |
                                         EventCategory::Unnamed128 | EventCategory::Game;

    // The defaults below; with a parent, the parent adds the node (addChild).
    BaseNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    BaseNode(const BaseNode&) = delete;
    BaseNode& operator=(const BaseNode&) = delete;

    // Nulls every registered weak pointer, then releases children and states.
    ~BaseNode() override;

    // Nodes constructed since the program started; the content manager bounds
    // what one scene load may create by it.
    static u64 getCreatedCount() { return s_createdCount; }

    // ---- Virtual operations ----

    // A derived class overrides clone (through cloneAs), the name getters,
    // getNodeTypeId and isKindOf, and builds its event and property tables
    // from its base's; ControlNode follows the pattern.

    const PropertyTable& getPropertyTable() const override;

    // A copy of this node with its children and states, under parent (may be
    // null) and with sceneManager (null: this node's). Under a parent the
    // parent keeps it and the caller gets no reference; otherwise the caller
    // owns it.
    virtual BaseNode* clone(BaseNode* parent, SceneManager* sceneManager);

    // "BaseNode" for both.
    virtual const stringw& getTypeName() const;
    virtual const stringw& getClassName() const;
    // The class's name string without an object (what the node factory registers).
    static const stringw& getStaticClassName();

    // NodeTypeId::Base here; isKindOf accepts the class's own id and its
    // bases' ids.
    virtual u32 getNodeTypeId() const;
    virtual bool isKindOf(u32 typeId) const;

    // Appends the items this subtree draws: nothing when invisible; one item
    // for the node itself when it clips its children (and has some); else
    // the children's items. Brings the absolute values up to date first.
    virtual void collectRenderItems(RenderQueue& queue);

    // Draws one render item. A plain node draws only its clipped children.
    virtual void render(VideoDriver* driver, u32 pass);

    // Strictly inside the node's rectangle (0, 0)-(Bounds.x, Bounds.y) under
    // its absolute transform; false when the transform cannot be inverted.
    virtual bool isPointInside(const vector2d& point) const;

    // Whether the node itself takes a pointer at point; false here.
    virtual bool hitTest(const vector2d& point);

    // Stores both and passes them down to every child; entering a scene
    // restarts the node's DefaultState.
    virtual void setSceneManager(SceneManager* sceneManager, SceneNode* scene);

    // Starts state name on the children, down depth generations (1: children
    // only; -1 or 0: all; below -1: as 1), and reports
    // ChildrenStateFinishedEvent once every direct child has ended it; deeper
    // generations report to their own parents.
    virtual void setStateOnChildren(NameId name, StateFallback fallback, s32 depth);

    // Starts state name, or the first state fallback leads to from it; its
    // events carry notifyName (-1: name). Without such a state the parent
    // hears at once (StateNotFoundEvent, then NodeStateFinishedEvent) and the
    // running state goes on.
    virtual void setState(NameId name, StateFallback fallback, NameId notifyName);

    // Stops and clears the current state of each direct child.
    virtual void stopChildrenStates(bool immediately);

    virtual vector3d getBounds() const;

    // Recompute absoluteTransform (absoluteTint) from the parent's and pass
    // the work down to every child.
    virtual void updateAbsoluteTransform();
    virtual void updateAbsoluteColor();

    // Reads the node's "SceneNode" element, starting just past its start tag
    // and stopping at its end tag or the end of the text; then onLoaded.
    // factory makes the children (null: none); "File" children come through
    // the content loader. Deliberately reads through elements it does not
    // know, taking their content as the node's own, so a child written as an
    // empty tag reads on into its siblings; saveToXml always writes end tags.
    virtual void loadFromXml(XmlReader* reader, NodeFactory* factory);
    // Writes the node's "SceneNode" element with its subtree: the type name,
    // the non-default properties, the states, the children. Nothing for a
    // null writer, a template root (notInChildList) or a node marked not
    // serialised.
    virtual void saveToXml(XmlWriter* writer);

    // Called once the node's values are complete (after loading or cloning).
    virtual void onLoaded();

    // Takes source's values and clones source's children and states into this
    // node. The scene manager is not used by BaseNode.
    virtual void copyValuesFrom(BaseNode* source, SceneManager* sceneManager);

    // Event-table handlers (all false, not handled, unless noted).
    virtual bool onSceneChanged(SceneAttachedEvent* event);
    virtual bool onTemplatesChanged(ObjectTemplateEvent* event);
    virtual bool onDictionaryChanged(DictionaryChangedEvent* event);
    virtual bool onEvent74(Event* event); // NodeEventId::Event74
    virtual bool onAnimatorFinished(AnimatorFinishedEvent* event);
    virtual bool onStateStarted(StateStartedEvent* event);
    // The current state ended: tells the parent (NodeStateFinishedEvent) and,
    // unless the parent handled that or the state was stopped, starts the
    // state's next state.
    virtual bool onStateFinished(StateAnimatorsDoneEvent* event);
    // One child fewer to wait for with a state from setStateOnChildren.
    virtual bool onChildStateFinished(NodeStateFinishedEvent* event);
    virtual bool onChildrenStateFinished(ChildrenStateFinishedEvent* event);

    // ---- Listener part ----

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // Hands the event to the parent's dispatch when the parent accepts its
    // category; false otherwise.
    bool routeToParent(u32 phase, Event* event) override;
    // Offers the event to each child that accepts its category, last child
    // first, until one handles it.
    bool routeToChildren(u32 phase, Event* event) override;

    // ---- Content part ----

    // clone (null, null).
    IContent* cloneAsContent() override;
    u32 getContentType() const override { return kContentType; }

    // ---- Property-access part ----

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Tree ----

    // Null and the node itself are ignored, and so is an ancestor of this
    // node (it would close a loop). The node leaves its old parent, goes to
    // the end of the children (unless notInChildList) and takes this node's
    // scene manager and scene. Adding a child again moves it to the end.
    void addChild(BaseNode* node);

    // As addChild, but placed right after sibling: first for a null sibling,
    // last for a sibling that is not a child.
    void insertChild(BaseNode* node, BaseNode* sibling);

    // False when node is not a child. Otherwise it loses its parent, scene
    // manager and scene, and this node's reference.
    bool removeChild(BaseNode* node);

    // Releases every child; each loses its parent and scene manager (its
    // scene is left as it was).
    void removeAllChildren();

    // Moves this node under newParent; null leaves it detached. A move under
    // the node itself or one of its descendants is refused.
    void setParent(BaseNode* newParent);

    // True when this node is node's parent, grandparent ...
    bool isAncestorOf(const BaseNode* node) const;

    BaseNode* getParent() const { return m_parent; }
    const array<BaseNode*>& getChildren() const { return m_children; }

    // The parent of node, null for null.
    static BaseNode* getParentNode(BaseNode* node) { return node ? node->m_parent : nullptr; }

    // The first node named name among the children, then (depth permitting)
    // in each child's subtree in child order. depth as for setStateOnChildren.
    BaseNode* findChild(NameId name, s32 depth) const;

    // The first visible, hittable node whose hitTest takes point: this node
    // before its children, children in child order; an invisible or
    // unhittable node hides its subtree.
    BaseNode* findNodeAt(const vector2d& point);

    // ---- Values ----

    NameId getName() const { return m_name; }
    void setName(NameId name) { m_name = name; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // Each setter stores and marks what must be recomputed; nothing is
    // recomputed before updateTransform.
    const vector3d& getPosition() const { return m_position; }
    void setPosition(const vector3d& position);
    const vector3d& getRotation() const { return m_rotation; }
    void setRotation(const vector3d& rotation);
    const vector3d& getScale() const { return m_scale; }
    void setScale(const vector3d& scale);
    void setBounds(const vector3d& bounds);
    const vector2d& getPivotPoint() const { return m_pivotPoint; }
    void setPivotPoint(const vector2d& pivot);
    const vector2d& getSkew() const { return m_skew; }
    void setSkew(const vector2d& skew);
    const vector2d& getSkewFactors() const { return m_skewFactors; }
    color getTintColor() const { return m_tintColor; }
    void setTintColor(color tint);

    s32 getNodeLayout() const { return m_nodeLayout; }
    void setNodeLayout(s32 layout) { m_nodeLayout = layout; }

    bool getCanBeHit() const { return m_canBeHit; }
    void setCanBeHit(bool canBeHit) { m_canBeHit = canBeHit; }
    bool isChildrenClipped() const { return m_childrenClipped; }
    void setChildrenClipped(bool clipped) { m_childrenClipped = clipped; }
    bool isDebugDataVisible() const { return m_debugDataVisible; }
    void setDebugDataVisible(bool visible) { m_debugDataVisible = visible; }
    bool getBubbleAnimStateEvents() const { return m_bubbleAnimStateEvents; }
    void setBubbleAnimStateEvents(bool bubble) { m_bubbleAnimStateEvents = bubble; }

    // Set on a control's template root: it has a parent without being among
    // the parent's children, so only its owner's own code walks into it.
    bool isNotInChildList() const { return m_notInChildList; }
    void setNotInChildList(bool notInChildList) { m_notInChildList = notInChildList; }

    // A node made at run time by its owner (a spawner's copies, a list's
    // element container): scene files and copies leave it and its subtree
    // out.
    bool isNotSaved() const { return m_notSaved; }
    void setNotSaved(bool notSaved) { m_notSaved = notSaved; }

    // Maps the node's space to the screen; m[14] holds the node's depth.
    const matrix4x4& getAbsoluteTransform() const { return m_absoluteTransform; }
    f32 getAbsoluteDepth() const { return m_absoluteTransform.m[14]; }
    color getAbsoluteTint() const { return m_absoluteTint; }

    bool isTransformChanged() const { return m_transformChanged; }
    bool isSkewChanged() const { return m_skewChanged; }
    bool isColorChanged() const { return m_colorChanged; }

    // Recomputes the absolute transform and tint where setters marked them
    // stale.
    void updateTransform();

    // The screen rectangle that clipped children are drawn in: the node's
    // rectangle under its absolute transform, in whole pixels.
    ClipRect getClipRect() const;

    SceneManager* getSceneManager() const { return m_sceneManager; }
    SceneNode* getScene() const { return m_scene; }
    // Where this node's states run their animators: its scene's scheduler;
    // null outside a scene.
    Scheduler* getSceneScheduler() const;
    CContentManager* getContentManager() const { return getContentKey().getContentManager(); }
    // The content manager's loader interface; null without one.
    IContentLoader* getContentLoader() const;

    // ---- States ----

    // Null is ignored. The node takes a reference and becomes the state's
    // owner; a name already present keeps its first state.
    void addState(State* state);
    State* findState(NameId name) const;
    State* getCurrentState() const { return m_currentState; }
    // State::stop on the current state, which is then cleared; nothing without one.
    void stopCurrentState(bool immediately);
    const map<NameId, State*>& getStates() const { return m_states; }

    NameId getDefaultState() const { return m_defaultState; }
    void setDefaultState(NameId name) { m_defaultState = name; }

    // Stops the named state without clearing the current one.
    void stopState(NameId name, bool immediately);
    // Stops every state, in order of name id.
    void stopAllStates(bool immediately);
    // Releases every state without stopping it; no current state remains.
    void removeAllStates();
    // Restarts the node in its DefaultState, if it has one.
    void startDefaultState();

    // ---- Weak pointers ----

    // Stores this node in slot and nulls the slot when the node dies. A null
    // slot is ignored; duplicates are not checked.
    void registerWeakPointer(BaseNode** slot);
    // Nulls slot and forgets it; nothing when it is not registered.
    void unregisterWeakPointer(BaseNode** slot);

    // ---- Posting through the scene manager's queue ----

    // Queues the event for receiver with the scene manager; dropped without
    // a manager or when receiver does not accept the event's category.
    void postEvent(IEventListener* receiver, u32 phase, Event* event);
    // postEvent to the parent, if there is one.
    void sendEventToParent(u32 phase, Event* event);
    // postEvent to each child, last child first.
    void postEventToChildren(u32 phase, Event* event);

    // Makes an E from args and posts it as postEvent does; the queue keeps
    // its own reference.
    template <typename E, typename... Args>
    void postNewEvent(IEventListener* receiver, u32 phase, Args&&... args)
    {
        postEvent(receiver, phase, makeRef<E>(std::forward<Args>(args)...).get());
    }

    // ---- Scene-file parts ----

    // Each starts on its element and stops on that element's end tag (at once
    // for an empty tag).

    // Reads a "Uses" element: each "AtlasTextureCollection" named by its
    // "Value" is loaded into the content manager's cache (and released).
    void loadUses(XmlReader* reader);
    // Replaces the node's states by those of a "States" element: one per
    // "State" element; of two with one name the first stays. A "Properties"
    // element in it sets DefaultState.
    void readStates(XmlReader* reader);
    // Writes a "States" element with every state in name-id order.
    void writeStates(XmlWriter* writer);

    // Clones source's listed children (not those marked not serialised)
    // under target, then source's states into target, and starts target's
    // DefaultState.
    static void cloneChildrenAndStates(BaseNode* source, BaseNode* target);

protected:
    // clone for class T: a new T (key, parent, scene manager) that takes this
    // node's values, then onLoaded. Given a parent, the parent keeps the only
    // reference.
    template <typename T>
    BaseNode* cloneAs(BaseNode* parent, SceneManager* sceneManager)
    {
        if (!sceneManager)
            sceneManager = m_sceneManager;
        BaseNode* node = new T(getContentKey(), parent, sceneManager);
        return finishClone(node, parent, sceneManager);
    }

    BaseNode* finishClone(BaseNode* node, BaseNode* parent, SceneManager* sceneManager);

    // The values copyValuesFrom takes from source, without its children and
    // states.
    void copyOwnValuesFrom(const BaseNode* source);

    // Cuts the parent and scene-manager links of a template root about to be
    // let go, as removeAllChildren does for listed children, so that a root
    // someone else still holds cannot reach this node. Touches no reference;
    // nothing for another node's child.
    void detachUnlistedChild(BaseNode* node);

    // Offers the event to each child that accepts its category, first child
    // first, until one handles it.
    bool routeToChildrenInOrder(u32 phase, Event* event);

    // Draws the items of clipped children (collected into queue by render):
    // sorted when the scene manager sorts by depth, clipped to getClipRect.
    void renderClipped(VideoDriver* driver, RenderQueue& queue);

    // The work of collectRenderItems, render and setStateOnChildren for a
    // node with a template root (null: none), a hidden child that comes
    // before the listed ones. It is drawn first and makes a clipping node
    // draw even without children. Given to startStateOnChildren, it counts
    // as one more child and passes the state on to its own children at the
    // same depth, getting none itself.
    void collectSubtreeItems(RenderQueue& queue, BaseNode* templateRoot);
    void renderClippedChildren(VideoDriver* driver, BaseNode* templateRoot);
    void startStateOnChildren(NameId name, StateFallback fallback, s32 depth, BaseNode* templateRoot);

    // Reads the value under key into out when set has the key, even without
    // a value (a missing value or one of another type reads as T's zero);
    // false, out unchanged, when the key is absent.
    template <typename T>
    static bool readPresent(const Properties& set, const char* key, T& out)
    {
        PropertyDataRef value;
        if (!findPresent(set, key, value))
            return false;
        out = PropertyValueTraits<T>::read(value);
        return true;
    }

    // The same through a setter of node.
    template <typename Node, typename Value>
    static bool readPresent(const Properties& set, const char* key, Node* node, void (Node::*setter)(Value))
    {
        std::remove_cvref_t<Value> value{};
        if (!readPresent(set, key, value))
            return false;
        (node->*setter)(value);
        return true;
    }

    // Writes name under key as a "string" value unless it is empty.
    static void writeName(Properties& set, const char* key, NameId name);

    // Reports name as over at once. For the node itself (children false):
    // StateNotFoundEvent and NodeStateFinishedEvent to the parent, bubbling
    // on with BubbleAnimStateEvents. For its children (children true):
    // ChildrenStateStartedEvent and ChildrenStateFinishedEvent to the node's
    // own onEvent.
    void notifyStateChange(NameId name, bool children);

    // The relative transform from Position, Rotation, Scale, skewFactors and PivotPoint.
    matrix4x4 getRelativeTransform() const;

    // For values of derived classes that the absolute transform update
    // carries into their geometry.
    void markTransformChanged() { m_transformChanged = true; }

    // The value under key when set has the key (it may hold no value).
    static bool findPresent(const Properties& set, const char* key, PropertyDataRef& value);

private:
    // Main thread only, as all node construction.
    static inline u64 s_createdCount = 0;
    // A "File" child: the scene file at path (relative to the file being
    // read) loaded through the content loader, unless it is being loaded
    // already or too many are.
    void loadFileChild(const stringw& path);
    // One "State" element of a "States" element.
    void readState(XmlReader* reader);

    NameId m_name;
    matrix4x4 m_absoluteTransform;
    vector3d m_position;
    vector3d m_rotation;
    vector3d m_scale{1.0f, 1.0f, 1.0f};
    vector3d m_bounds{100.0f, 100.0f, 0.0f};
    vector2d m_pivotPoint;
    vector2d m_skew;
    vector2d m_skewFactors;
    color m_absoluteTint{0xFFFFFFFFu};
    color m_tintColor{0xFFFFFFFFu};
    s32 m_nodeLayout = 0;
    bool m_skewChanged = true;
    bool m_transformChanged = true;
    bool m_colorChanged = true;
    BaseNode* m_parent = nullptr;
    array<BaseNode*> m_children;
    map<NameId, State*> m_states;
    NameId m_defaultState;
    State* m_currentState = nullptr;
    map<NameId, u32> m_childStateCounters;
    SceneManager* m_sceneManager;
    SceneNode* m_scene = nullptr;
    bool m_visible = true;
    bool m_canBeHit = true;
    bool m_debugDataVisible = false;
    bool m_bubbleAnimStateEvents = false;
    bool m_notInChildList = false;
    bool m_notSaved = false;
    bool m_childrenClipped = false;
    array<BaseNode**> m_weakPointers;
};

} // namespace qe
