#pragma once

// BaseNode: the root of every 2-D scene node. A node has a name, a 2-D
// transform (position, rotation, scale, pivot, skew) with a depth, a size
// (Bounds), a tint, a parent and ordered children, and named states of which
// one may run. It routes events through the tree, adds render items to the
// render pass, clips its children when asked, answers hit tests, reads and
// writes itself as a "SceneNode" element of a scene file, and exposes its
// properties by name. Nodes are content objects ('snod', share mode Clone):
// the content manager keeps a loaded scene as a prototype and hands out clones.
//
// Ownership: a node is created with one reference (the creator's); given a
// parent, the parent holds a second one. A parent holds one reference to
// each child and to each state; parent, scene manager and scene pointers are
// not counted.
//
// A class derived from BaseNode overrides at least the class-identity
// operations and clone, and keeps its own message map and property table:
//
//     class SpriteNode : public BaseNode
//     {
//     public:
//         SpriteNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
//         BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
//         {
//             return cloneAs<SpriteNode>(parent, sceneManager);
//         }
//         static const stringw& getStaticClassName();   // "SpriteNode"
//         const stringw& getTypeName() const override { return getStaticClassName(); }
//         const stringw& getClassName() const override { return getStaticClassName(); }
//         u32 getNodeTypeId() const override;
//         bool isKindOf(u32 typeId) const override;     // own id || BaseNode::isKindOf
//         static const MessageMap& getEventTable();   // built from BaseNode::getEventTable()
//         bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
//         const PropertyTable& getPropertyTable() const override;
//         ...
//     };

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

    // ---- Virtual operations ----

    const PropertyTable& getPropertyTable() const override;

    // A new node of this class with this node's ContentKey under parent (null:
    // none), with this node's values, children and states. A null scene
    // manager means this node's. With a parent the parent holds the clone and
    // the caller gets no reference; without one the caller owns it.
    virtual BaseNode* clone(BaseNode* parent, SceneManager* sceneManager);

    // "BaseNode" for both.
    virtual const stringw& getTypeName() const;
    virtual const stringw& getClassName() const;
    // The class's name string without an object (what the node factory registers).
    static const stringw& getStaticClassName();

    // Node type ids: 0 here; isKindOf accepts the class's own id, its bases' and 0.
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

    // Stores both; with a scene the default state starts again. Passed down
    // to every child.
    virtual void setSceneManager(SceneManager* sceneManager, SceneNode* scene);

    // Sets name on the children and counts them until each reports the state
    // finished, then reports ChildrenStateFinishedEvent (84). depth: -1 and 0
    // unlimited, 1 the direct children only, n down to the n-th generation,
    // below -1 as 1.
    virtual void setStateOnChildren(NameId name, StateFallback fallback, s32 depth);

    // Starts the state name (or fallback(name) ...). The state reports under
    // notifyName (-1: name). A name the node has no state for is reported as
    // finished at once (events 78 and 80 to the parent).
    virtual void setState(NameId name, StateFallback fallback, NameId notifyName);

    // Stops and clears the current state of each direct child.
    virtual void stopChildrenStates(bool immediately);

    virtual vector3d getBounds() const;

    // Recompute absoluteTransform (absoluteTint) from the parent's and pass
    // the work down to every child.
    virtual void updateAbsoluteTransform();
    virtual void updateAbsoluteColor();

    // Scene files: reads the node's element from just past its "SceneNode"
    // start tag up to its end tag (or the end of the text), then calls
    // onLoaded. Children come from factory (null: none can be made) or, for
    // "File" children, from the node's content loader. An element that is
    // not understood is passed over and its nested elements are read as the
    // node's own; so is a child element written as one empty tag, which
    // reads on into its siblings up to its parent's end tag.
    virtual void loadFromXml(XmlReader* reader, NodeFactory* factory);
    // Writes the node's "SceneNode" element with its subtree: the type name,
    // the non-default properties, the states, the children. Nothing for a
    // null writer or a template root (notInChildList).
    virtual void saveToXml(XmlWriter* writer);

    // Called once the node's values are complete (after loading or cloning).
    virtual void onLoaded();

    // Takes source's values and clones source's children and states into this
    // node. The scene manager is not used by BaseNode.
    virtual void copyValuesFrom(BaseNode* source, SceneManager* sceneManager);

    // Message-map handlers (all false, not handled, unless noted).
    virtual bool onSceneChanged(SceneAttachedEvent* event);          // 42
    virtual bool onTemplatesChanged(ObjectTemplateEvent* event);     // 43
    virtual bool onDictionaryChanged(DictionaryChangedEvent* event); // 44
    virtual bool onEvent74(Event* event);                            // 74
    virtual bool onAnimatorFinished(AnimatorFinishedEvent* event);   // 75
    virtual bool onStateStarted(StateStartedEvent* event);           // 76
    // The current state ended: tell the parent (80) and go on to its next state.
    virtual bool onStateFinished(StateAnimatorsDoneEvent* event);    // 77
    // A child finished a state set by setStateOnChildren: count it down.
    virtual bool onChildStateFinished(NodeStateFinishedEvent* event);       // 80
    virtual bool onChildrenStateFinished(ChildrenStateFinishedEvent* event); // 84

    // ---- Listener part ----

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // The parent's dispatch when there is a parent whose mask shares a bit
    // with the event's; else false.
    bool routeToParent(u32 phase, Event* event) override;
    // The children from the last to the first whose mask shares a bit with
    // the event's, up to the first that handles it.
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

    // A node with a parent but no entry in its children (a control's template root).
    bool isNotInChildList() const { return m_notInChildList; }
    void setNotInChildList(bool notInChildList) { m_notInChildList = notInChildList; }

    // Node-to-screen transform; its z translation is the node's depth.
    const matrix4x4& getAbsoluteTransform() const { return m_absoluteTransform; }
    f32 getAbsoluteDepth() const { return m_absoluteTransform.m[14]; }
    color getAbsoluteTint() const { return m_absoluteTint; }

    bool isTransformChanged() const { return m_transformChanged; }
    bool isSkewChanged() const { return m_skewChanged; }
    bool isColorChanged() const { return m_colorChanged; }
    // For code that changed a transform value directly.
    void markTransformChanged() { m_transformChanged = true; }

    // Brings absoluteTransform and absoluteTint up to date when they are marked changed.
    void updateTransform();

    // The screen rectangle that clipped children are drawn in: the node's
    // rectangle under its absolute transform, in whole pixels.
    ClipRect getClipRect() const;

    SceneManager* getSceneManager() const { return m_sceneManager; }
    SceneNode* getScene() const { return m_scene; }
    // The scheduler of the node's scene, which runs its states' animators;
    // null without a scene manager or scene.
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

    // State::stop on the state of that name (the current state stays current).
    void stopState(NameId name, bool immediately);
    // State::stop on every state in name-id order.
    void stopAllStates(bool immediately);
    // Releases every state without stopping it; no current state remains.
    void removeAllStates();
    // Stops the current state and starts DefaultState, unless it is -1.
    void startDefaultState();

    // ---- Weak pointers ----

    // Stores this node in slot and nulls the slot when the node dies. A null
    // slot is ignored; duplicates are not checked.
    void registerWeakPointer(BaseNode** slot);
    // Nulls slot and forgets it; nothing when it is not registered.
    void unregisterWeakPointer(BaseNode** slot);

    // ---- Posting through the scene manager's queue ----

    // Queues (receiver, phase, event) when this node has a scene manager and
    // receiver's mask shares a bit with the event's; otherwise drops it.
    void postEvent(IEventListener* receiver, u32 phase, Event* event);
    // The same with the parent as receiver; nothing without a parent.
    void sendEventToParent(u32 phase, Event* event);
    // Queues the event for each matching child, from the last to the first.
    void postEventToChildren(u32 phase, Event* event);

    // Makes an E from args and posts it as postEvent does; the queue keeps
    // its own reference.
    template <typename E, typename... Args>
    void postNewEvent(IEventListener* receiver, u32 phase, Args&&... args)
    {
        postEvent(receiver, phase, makeRef<E>(std::forward<Args>(args)...).get());
    }

    // ---- Scene-file parts ----

    // Each takes the reader standing on its element and reads up to that
    // element's end; an element written as one empty tag has nothing more.

    // Reads a "Uses" element: each "AtlasTextureCollection" named by its
    // "Value" is loaded into the content manager's cache (and released).
    void loadUses(XmlReader* reader);
    // Replaces the node's states by those of a "States" element: one per
    // "State" element; of two with one name the first stays. A "Properties"
    // element in it sets DefaultState.
    void readStates(XmlReader* reader);
    // Writes a "States" element with every state in name-id order.
    void writeStates(XmlWriter* writer);

    // Clones source's listed children under target, then source's states
    // into target, and starts target's DefaultState.
    static void cloneChildrenAndStates(BaseNode* source, BaseNode* target);

protected:
    // The clone steps for class T, whose constructor takes (key, parent,
    // scene manager): construct, copyValuesFrom, onLoaded; the caller's
    // reference goes to the parent when there is one.
    template <typename T>
    BaseNode* cloneAs(BaseNode* parent, SceneManager* sceneManager)
    {
        if (!sceneManager)
            sceneManager = m_sceneManager;
        BaseNode* node = new T(getContentKey(), parent, sceneManager);
        return finishClone(node, parent, sceneManager);
    }

    BaseNode* finishClone(BaseNode* node, BaseNode* parent, SceneManager* sceneManager);

    // For a node that has this node as parent but no entry in the children
    // (a template root) and is about to be let go: clears its parent and
    // scene manager, as removeAllChildren does for listed children, so that
    // a node someone else still holds never reaches this one again. Takes no
    // reference and releases none; nothing for another parent's node.
    void detachUnlistedChild(BaseNode* node);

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

    // The two node events about this node and name: with children false,
    // StateNotFoundEvent (78) and NodeStateFinishedEvent (80) to the parent
    // (bubbling with BubbleAnimStateEvents); with children true,
    // ChildrenStateStartedEvent (82) and ChildrenStateFinishedEvent (84) to
    // the node's own onEvent.
    void notifyStateChange(NameId name, bool children);

    // The relative transform from Position, Rotation, Scale, skewFactors and PivotPoint.
    matrix4x4 getRelativeTransform() const;

private:
    // The value under key when set has the key (it may hold no value).
    static bool findPresent(const Properties& set, const char* key, PropertyDataRef& value);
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
    bool m_childrenClipped = false;
    array<BaseNode**> m_weakPointers;
};

} // namespace qe
