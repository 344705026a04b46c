#pragma once

// The node that takes input: focus, hover, press and click, arrow-key moves
// between named siblings, and a template root, a hidden child holding a copy
// of a shared template. Its look follows visual states ("Normal", "Focus",
// "Press" ...) that it plays on its children and the template root's. A
// click posts ControlClickedEvent at once and ControlActivatedEvent once
// "Press" has played; game code acts on the latter. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/events/ControlEvents.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeWeakRef.h"

namespace qe {

class ControlNode;
class SceneManager;

// What the left button does to a control (its "PressMode" property).
namespace PressMode {
inline constexpr s32 ClickOnRelease = 0;         // down: press, focus; up inside: click if still pressed
inline constexpr s32 ClickOnPress = 1;           // down: press, focus, click; up: ignored
inline constexpr s32 ReleaseOnly = 2;            // down: swallowed; up inside: press, focus, click
inline constexpr s32 ClickOnPressAndRelease = 3; // down as ClickOnPress; up inside: press, focus, click again
} // namespace PressMode

using ControlWeakRef = TypedNodeWeakRef<ControlNode, NodeTypeId::Control>;

class ControlNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Control;
    static constexpr u32 kCategoryMask = BaseNode::kCategoryMask | EventCategory::Mouse | EventCategory::Node;

    ControlNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    // Releases the template root and forgets the focused child.
    ~ControlNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<ControlNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "ControlNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    // ---- BaseNode operations, with the template root included ----

    // As BaseNode's, with the template root's items ahead of the children's;
    // a clipping control counts its template root as content.
    void collectRenderItems(RenderQueue& queue) override;
    void render(VideoDriver* driver, u32 pass) override;

    // Visible, hittable and some node of the template root's subtree takes
    // the point. Without a template root only the children can be hit.
    bool hitTest(const vector2d& point) override;

    void setSceneManager(SceneManager* sceneManager, SceneNode* scene) override;

    // As BaseNode's, counting the template root as one more child when it has
    // children (it passes the state on to them, at the same depth, and gets
    // none itself).
    void setStateOnChildren(NameId name, StateFallback fallback, s32 depth) override;

    // The template root's children first (when it has any), then BaseNode's.
    void stopChildrenStates(bool immediately) override;

    void updateAbsoluteTransform() override;
    void updateAbsoluteColor() override;

    // BaseNode's copy; from a control also its settings and names (not its
    // focus, hover, press or click state) and a copy of its template root.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    bool onSceneChanged(SceneAttachedEvent* event) override;          // applies the template
    bool onTemplatesChanged(ObjectTemplateEvent* event) override;     // applies the template
    bool onDictionaryChanged(DictionaryChangedEvent* event) override; // passed to the template root
    bool onStateStarted(StateStartedEvent* event) override;           // handled: goes no further
    // Counts the template root's report as a child's; completes a pending
    // click when "Press" has finished.
    bool onChildrenStateFinished(ChildrenStateFinishedEvent* event) override;

    // ---- Control operations ----

    // Focusing a control also focuses its control ancestors, each noting the
    // child on the way, and unfocuses their other children; only the
    // controls on that path get keyboard events. Nothing happens when
    // WantFocus is false.
    virtual void setFocused(bool focused);
    virtual void setEnabled(bool enabled);
    virtual void setHoverTrack(bool hoverTrack);
    virtual void setHovered(bool hovered);
    virtual void setPressed(bool pressed);
    // False while an earlier click's "Press" state is still playing.
    virtual bool click();
    // Rebuilds the template root from TemplateName; nothing without a scene
    // manager or without a template collection.
    virtual void applyTemplate();

    // Pick the visual state that fits the control's flags and play it on the
    // children.
    virtual void playPressState();
    virtual void playAfterPressState();
    virtual void playPressedState();
    virtual void playHoverState();
    virtual void playFocusState();
    virtual void refreshEnabledState();

    // Offers the focus to the DefaultFocusObject child; failing that, to the
    // children, last first, until a control takes or refuses it.
    virtual void focusDefaultChild();

    // Event-table handlers.
    virtual bool onChildHovered(ControlEvent* event);    // ChildHoveredEvent
    virtual bool onUnhoverOthers(ControlEvent* event);   // UnhoverOthersEvent
    virtual bool onFocusRequest(ControlEvent* event);    // FocusRequestEvent
    virtual bool onUnfocusOthers(ControlEvent* event);   // UnfocusOthersEvent
    virtual bool onPressRequest(ControlEvent* event);    // NodeEventId::PressRequest
    virtual bool onUnpressOthers(ControlEvent* event);   // NodeEventId::UnpressOthers
    virtual bool onPressDone(ControlTargetEvent* event); // ControlPressDoneEvent
    virtual bool onMouseMove(MouseMoveEvent* event);     // MouseMoveEvent: hover
    virtual bool onMouseDown(MouseButtonEvent* event);   // MouseLeftDownEvent
    virtual bool onMouseUp(MouseButtonEvent* event);     // MouseLeftUpEvent
    virtual bool onKeyDown(KeyEvent* event);             // KeyDownEvent: arrow-key moves
    virtual bool onKeyUp(KeyEvent* event);               // KeyUpEvent: not handled

    // ---- Listener part ----

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // As BaseNode's, but input stays away from the children while the
    // control is hidden, unhittable or disabled.
    bool routeToChildren(u32 phase, Event* event) override;

    // ---- Property-access part ----

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Values ----

    NameId getTemplateName() const { return m_templateName; }
    // Stores the name and applies the template.
    void setTemplateName(NameId name);

    bool isEnabled() const { return m_enabled; }
    bool isHoverTrack() const { return m_hoverTrack; }

    s32 getPressMode() const { return m_pressMode; }
    // A value that is no PressMode leaves the mode as it is.
    void setPressMode(s32 mode);

    bool getWantFocus() const { return m_wantFocus; }
    void setWantFocus(bool wantFocus) { m_wantFocus = wantFocus; }
    bool isFocusOnHover() const { return m_focusOnHover; }
    void setFocusOnHover(bool focusOnHover) { m_focusOnHover = focusOnHover; }

    bool isFocused() const { return m_focused; }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    bool isClickPending() const { return m_clickPending; }

    // The child that takes the focus with this control ("DefaultFocusObject").
    NameId getDefaultFocusName() const { return m_defaultFocusName; }
    void setDefaultFocusName(NameId name) { m_defaultFocusName = name; }

    // Where the arrow keys go from this control: names of its siblings.
    NameId getNavLeftName() const { return m_navLeftName; }
    void setNavLeftName(NameId name) { m_navLeftName = name; }
    NameId getNavRightName() const { return m_navRightName; }
    void setNavRightName(NameId name) { m_navRightName = name; }
    NameId getNavDownName() const { return m_navDownName; }
    void setNavDownName(NameId name) { m_navDownName = name; }
    NameId getNavUpName() const { return m_navUpName; }
    void setNavUpName(NameId name) { m_navUpName = name; }

    // The hidden child with the template's copy; null before a template was
    // applied with a collection. Game classes keep parts of their own in it.
    ControlNode* getTemplateRoot() const { return m_templateRoot; }

    // The next control down the focus path; null for none.
    ControlNode* getFocusedChild() const { return m_focusedChild.get(); }

    // The state that stands in for a missing visual state; -1 for none.
    static NameId getFallbackState(NameId name);

protected:
    // Whether event may go on to the children: input stops at a hidden,
    // unhittable or disabled control.
    bool letsInputThrough(const Event* event) const;

private:
    // Plays name on the children and the template root's children.
    void setVisualState(NameId name);
    // A new, empty template root under this control.
    void createTemplateRoot();
    void releaseTemplateRoot();

    NameId m_defaultFocusName;
    NameId m_navLeftName;
    NameId m_navRightName;
    NameId m_navDownName;
    NameId m_navUpName;
    NameId m_templateName;
    ControlNode* m_templateRoot = nullptr; // counted through its parent link
    ControlWeakRef m_focusedChild;
    bool m_wantFocus = true;
    bool m_focused = false;
    bool m_enabled = true;
    bool m_hoverTrack = true;
    bool m_hovered = false;
    bool m_focusOnHover = false;
    bool m_pressed = false;
    bool m_clickPending = false;
    s32 m_pressMode = PressMode::ClickOnRelease;
};

// The node as a control when it is one (isKindOf NodeTypeId::Control); null
// otherwise, also for null.
inline ControlNode* asControlNode(BaseNode* node)
{
    return node && node->isKindOf(ControlNode::kNodeTypeId) ? static_cast<ControlNode*>(node) : nullptr;
}

} // namespace qe
