#pragma once

// ControlNode: the interactive node that buttons, check boxes, lists,
// sliders, edit fields, screens and the game's clickable objects derive
// from. It adds to BaseNode focus, hover, press and click with their
// notification events (ControlEvents.h), an enabled flag, keyboard
// navigation between named neighbours and a template root: a hidden child
// whose content is copied from a named template of the scene manager's
// template collection, so that many controls share one look. Its look is
// driven by visual states ("Normal", "Focus", "Press" ...) that it sets on
// its children and on the template root's children, with a fallback table so
// that a template may define only some of them.
//
// Input: the scene manager delivers pointer events to its input scene
// children first; the deepest control whose subtree the pointer hits takes
// them. Keyboard events reach only the focused controls (the Keyboard bit of
// the category mask is set while focused). A click posts ControlClickedEvent
// (65) at once and ControlActivatedEvent (67) once the "Press" state has
// played on the children; game code acts on 67.
//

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

// When a pointer press clicks a control (the "PressMode" property):
//
//     mode                     pressed inside                        released inside
//     ClickOnRelease           press, focus                          click if pressed
//     ClickOnPress             press (unless a click is pending),    nothing
//                              focus, click
//     ReleaseOnly              nothing (handled)                     press, focus, click
//     ClickOnPressAndRelease   as ClickOnPress                       press, focus, click
namespace PressMode {
inline constexpr s32 ClickOnRelease = 0;
inline constexpr s32 ClickOnPress = 1;
inline constexpr s32 ReleaseOnly = 2;
inline constexpr s32 ClickOnPressAndRelease = 3;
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

    // The template root's items before the children's; a ChildrenClipped
    // control adds its own item when it has a template root or children.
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

    bool onSceneChanged(SceneAttachedEvent* event) override;          // 42: applyTemplate
    bool onTemplatesChanged(ObjectTemplateEvent* event) override;     // 43: applyTemplate
    bool onDictionaryChanged(DictionaryChangedEvent* event) override; // 44: to the template root
    bool onStateStarted(StateStartedEvent* event) override;           // 76: handled
    // Counts the template root's report as a child's; completes a pending
    // click when "Press" has finished.
    bool onChildrenStateFinished(ChildrenStateFinishedEvent* event) override; // 84

    // ---- Control operations ----

    // Focus: a focused control names its focused child; the focus runs as a
    // path from a scene down to one leaf control. Refused (nothing happens)
    // when WantFocus is false.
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

    // The visual states; each ends in setStateOnChildren (state,
    // getFallbackState, 1).
    virtual void playPressState();
    virtual void playAfterPressState();
    virtual void playPressedState();
    virtual void playHoverState();
    virtual void playFocusState();
    virtual void refreshEnabledState();

    // Offers the focus to the DefaultFocusObject child, else to the children
    // from the last to the first; the first control among them ends the walk.
    virtual void focusDefaultChild();

    // Message-map handlers.
    virtual bool onChildHovered(ControlEvent* event);        // 56
    virtual bool onUnhoverOthers(ControlEvent* event);       // 58
    virtual bool onFocusRequest(ControlEvent* event);        // 60
    virtual bool onUnfocusOthers(ControlEvent* event);       // 62
    virtual bool onPressRequest(ControlEvent* event);        // 52
    virtual bool onUnpressOthers(ControlEvent* event);       // 54
    virtual bool onPressDone(ControlTargetEvent* event);     // 66
    virtual bool onMouseMove(MouseMoveEvent* event);         // 26
    virtual bool onMouseDown(MouseButtonEvent* event);       // 27
    virtual bool onMouseUp(MouseButtonEvent* event);         // 30
    virtual bool onKeyDown(KeyEvent* event);                 // 37: arrow-key navigation
    virtual bool onKeyUp(KeyEvent* event);                   // 38: not handled

    // ---- Listener part ----

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }
    // Input events do not reach the children of an invisible, unhittable or
    // disabled control; every other event goes on as in BaseNode.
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
    // Only 0 to 3 are taken; anything else leaves the mode unchanged.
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

    // The siblings that the arrow keys move the focus to from this control.
    NameId getNavLeftName() const { return m_navLeftName; }
    void setNavLeftName(NameId name) { m_navLeftName = name; }
    NameId getNavRightName() const { return m_navRightName; }
    void setNavRightName(NameId name) { m_navRightName = name; }
    NameId getNavDownName() const { return m_navDownName; }
    void setNavDownName(NameId name) { m_navDownName = name; }
    NameId getNavUpName() const { return m_navUpName; }
    void setNavUpName(NameId name) { m_navUpName = name; }

    // The hidden child holding the template's copy; null until a template is
    // applied with a template collection. Game classes add and look up
    // their own parts in it.
    ControlNode* getTemplateRoot() const { return m_templateRoot; }

    // The control below this one that holds the focus; null for none.
    ControlNode* getFocusedChild() const { return m_focusedChild.get(); }

    // The state that stands in for a missing visual state; -1 for none.
    static NameId getFallbackState(NameId name);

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

// The node as a control when it is one (isKindOf 6), else null (also for null).
inline ControlNode* asControlNode(BaseNode* node)
{
    return node && node->isKindOf(ControlNode::kNodeTypeId) ? static_cast<ControlNode*>(node) : nullptr;
}

} // namespace qe
