/*
 * ControlNode is an interactive control whose visible content is an unlisted template root node
 * that is filled from the scene manager's template collection. Mouse and key handlers drive the
 * pressed, hovered, focused and click-pending flags. Changes made through setFocused, setHovered
 * and setPressed post bubbling events and play a named visual state on the template content, with
 * getFallbackState naming the next state to try. Focus and hover are shared out through the tree:
 * a request bubbles up to an ancestor control, which records or marks itself and sends an "others"
 * event down to clear the siblings. A click sets m_clickPending until the "Press" state finishes,
 * then plays the after-press look and sends ControlPressDoneEvent, which onPressDone turns into
 * ControlActivatedEvent.
 */
#include "engine/scene/nodes/ControlNode.h"

#include "engine/core/containers/Map.h"
#include "engine/core/events/KeyCodes.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

// The visual states, interned once.
struct VisualStates
{
    NameId normal{"Normal"};
    NameId focus{"Focus"};
    NameId killFocus{"KillFocus"};
    NameId normalDisable{"NormalDisable"};
    NameId focusDisable{"FocusDisable"};
    NameId pressed{"Pressed"};
    NameId killPressed{"KillPressed"};
    NameId press{"Press"};
    NameId normalHover{"NormalHover"};
    NameId normalKillHover{"NormalKillHover"};
    NameId focusHover{"FocusHover"};
    NameId focusKillHover{"FocusKillHover"};
};

// Function-local static, built on the first call and shared by every ControlNode afterwards.
const VisualStates& states()
{
    static const VisualStates names;
    return names;
}

// Group name of the ContentKey that createTemplateRoot gives each template root.
const stringw& templateRootGroup()
{
    static const stringw name(u"TemplateRoot");
    return name;
}

// Converts the event's integer position to the float point findNodeAt takes; event must not be
// null.
vector2d pointOf(const MouseEvent* event)
{
    return vector2d(static_cast<f32>(event->x), static_cast<f32>(event->y));
}

} // namespace

ControlNode::ControlNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager)
{
    // ORs kCategoryMask into the mask BaseNode's constructor left, keeping the bits already set
    // there.
    setCategoryMask(getCategoryMask() | kCategoryMask);
}

ControlNode::~ControlNode()
{
    // The template root is detached and dropped before the focused-child reference is cleared.
    releaseTemplateRoot();
    m_focusedChild.reset(nullptr);
}

// ---- Class identity ----

const stringw& ControlNode::getStaticClassName()
{
    static const stringw name("ControlNode");
    return name;
}

const PropertyTable& ControlNode::getPropertyTable() const
{
    // Built once from BaseNode's table plus these entries and shared by all instances. The
    // TemplateName and Enabled setters have side effects: setting TemplateName rebuilds the
    // template content, and setting Enabled replays the focus look.
    static const PropertyTable table = makePropertyTable(BaseNode::getPropertyTable(), {
        // Deliberately not the scene-file key "DefaultFocusObjectName":
        // animators address the value by this name.
        propertyEntry<&ControlNode::getDefaultFocusName, &ControlNode::setDefaultFocusName>("DefaultFocusObject"),
        propertyEntry<&ControlNode::getNavLeftName, &ControlNode::setNavLeftName>("NavLeftObjectName"),
        propertyEntry<&ControlNode::getNavRightName, &ControlNode::setNavRightName>("NavRightObjectName"),
        propertyEntry<&ControlNode::getNavDownName, &ControlNode::setNavDownName>("NavDownObjectName"),
        propertyEntry<&ControlNode::getNavUpName, &ControlNode::setNavUpName>("NavUpObjectName"),
        propertyEntry<&ControlNode::getTemplateName, &ControlNode::setTemplateName>("TemplateName"),
        propertyEntry<&ControlNode::isEnabled, &ControlNode::setEnabled>("Enabled"),
        // A non-int value reads as PressMode::ClickOnRelease; setPressMode
        // ignores other ints that are no PressMode.
        propertyEntry<&ControlNode::getPressMode, &ControlNode::setPressMode>("PressMode"),
        propertyEntry<&ControlNode::getWantFocus, &ControlNode::setWantFocus>("WantFocus"),
        propertyEntry<&ControlNode::isFocusOnHover, &ControlNode::setFocusOnHover>("IsFocusOnHover"),
        propertyEntry<&ControlNode::isHoverTrack, &ControlNode::setHoverTrack>("HoverTrack"),
    });
    return table;
}

// Gives one fallback step per state: Pressed gives Focus, and Focus gives Normal. States with no
// entry, such as Normal or NormalHover, give an empty NameId.
NameId ControlNode::getFallbackState(NameId name)
{
    static const map<NameId, NameId> table = [] {
        const VisualStates& s = states();
        map<NameId, NameId> fallbacks;
        fallbacks.insertUnique(s.focus, s.normal);
        fallbacks.insertUnique(s.killFocus, s.normal);
        fallbacks.insertUnique(s.normalDisable, s.normal);
        fallbacks.insertUnique(s.focusDisable, s.normalDisable);
        fallbacks.insertUnique(s.pressed, s.focus);
        fallbacks.insertUnique(s.killPressed, s.focus);
        fallbacks.insertUnique(s.press, s.focus);
        fallbacks.insertUnique(s.normalKillHover, s.normal);
        fallbacks.insertUnique(s.focusHover, s.normalHover);
        fallbacks.insertUnique(s.focusKillHover, s.focus);
        return fallbacks;
    }();
    const NameId* fallback = table.findValue(name);
    return fallback ? *fallback : NameId();
}

// ---- Values ----

void ControlNode::setTemplateName(NameId name)
{
    // The name is stored even when applyTemplate can do nothing yet, which happens when there is
    // no scene manager or template collection; onSceneChanged applies it later.
    m_templateName = name;
    applyTemplate();
}

void ControlNode::setPressMode(s32 mode)
{
    // Only ints from ClickOnRelease to ClickOnPressAndRelease inclusive are taken; anything else
    // leaves the previous mode.
    if (mode >= PressMode::ClickOnRelease && mode <= PressMode::ClickOnPressAndRelease)
        m_pressMode = mode;
}

// ---- Template root ----

void ControlNode::createTemplateRoot()
{
    auto* root = new ControlNode(ContentKey(getContentManager(), templateRootGroup()), nullptr, getSceneManager());
    // Flagged before it is parented; releaseTemplateRoot undoes the link through
    // detachUnlistedChild.
    root->setNotInChildList(true);
    // The parent link holds the root; the creation reference is not kept.
    root->setParent(this);
    m_templateRoot = root;
    root->release();
}

void ControlNode::releaseTemplateRoot()
{
    ControlNode* root = m_templateRoot;
    // Cleared first, so a second call, or any call made during the detach, finds no root.
    m_templateRoot = nullptr;
    if (!root)
        return;
    // The root may outlive this control (a queued event holds it).
    detachUnlistedChild(root);
    root->release();
}

void ControlNode::applyTemplate()
{
    SceneManager* manager = getSceneManager();
    // Without a scene manager and its template collection nothing happens, not even root creation.
    if (!manager)
        return;
    TemplateCollectionNode* templates = manager->getTemplateCollection();
    if (!templates)
        return;
    // The root is made once and reused; each call refills it from m_templateName.
    if (!m_templateRoot)
        createTemplateRoot();
    templates->instantiateTemplate(m_templateName, m_templateRoot);
    // The new content's absolute transform and colour are recomputed, then ObjectTemplateEvent is
    // broadcast so nodes inside it can react, and finally the enabled and focus look is replayed
    // on the new children.
    m_templateRoot->updateAbsoluteTransform();
    m_templateRoot->updateAbsoluteColor();
    const auto changed = makeRef<ObjectTemplateEvent>(templates);
    m_templateRoot->routeToChildren(EventRoute::Broadcast, changed.get());
    refreshEnabledState();
}

// ---- BaseNode operations ----

void ControlNode::collectRenderItems(RenderQueue& queue)
{
    // The control draws only through its template root, which may be null.
    collectSubtreeItems(queue, m_templateRoot);
}

void ControlNode::render(VideoDriver* driver, u32)
{
    renderClippedChildren(driver, m_templateRoot);
}

bool ControlNode::hitTest(const vector2d& point)
{
    // A hit needs the control visible and hittable and some template node at the point; a control
    // without a template root is never hit.
    return isVisible() && getCanBeHit() && m_templateRoot && m_templateRoot->findNodeAt(point) != nullptr;
}

void ControlNode::setSceneManager(SceneManager* sceneManager, SceneNode* scene)
{
    BaseNode::setSceneManager(sceneManager, scene);
    // The template root takes the same scene manager and scene as this control.
    if (m_templateRoot)
        m_templateRoot->setSceneManager(sceneManager, scene);
}

void ControlNode::setStateOnChildren(NameId name, StateFallback fallback, s32 depth)
{
    // A template root without children takes no part.
    const bool rootHasChildren = m_templateRoot && !m_templateRoot->getChildren().empty();
    startStateOnChildren(name, fallback, depth, rootHasChildren ? m_templateRoot : nullptr);
}

void ControlNode::stopChildrenStates(bool immediately)
{
    // The visual states run on the template root's children, not on the root.
    if (m_templateRoot && !m_templateRoot->getChildren().empty())
        m_templateRoot->stopChildrenStates(immediately);
    BaseNode::stopChildrenStates(immediately);
}

void ControlNode::updateAbsoluteTransform()
{
    BaseNode::updateAbsoluteTransform();
    // The root is parented to this control, so it is recomputed after this control's own
    // transform.
    if (m_templateRoot)
        m_templateRoot->updateAbsoluteTransform();
}

void ControlNode::updateAbsoluteColor()
{
    BaseNode::updateAbsoluteColor();
    if (m_templateRoot)
        m_templateRoot->updateAbsoluteColor();
}

void ControlNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    // Copying from itself returns here, before the root is dropped; otherwise nothing would be
    // left to clone.
    if (!source || source == this)
        return;
    ControlNode* control = asControlNode(source);
    if (control) {
        m_enabled = control->m_enabled;
        m_pressMode = control->m_pressMode;
        m_wantFocus = control->m_wantFocus;
        m_hoverTrack = control->m_hoverTrack;
        m_focusOnHover = control->m_focusOnHover;
        m_defaultFocusName = control->m_defaultFocusName;
        m_navLeftName = control->m_navLeftName;
        m_navRightName = control->m_navRightName;
        m_navDownName = control->m_navDownName;
        m_navUpName = control->m_navUpName;
        m_templateName = control->m_templateName;
    }
    // Whatever the source, the current root is dropped. A source root is cloned with its children
    // and states rather than re-instantiated, so the copy mirrors the source's present content.
    // When asControlNode gives null, the root is only dropped.
    releaseTemplateRoot();
    if (control && control->m_templateRoot) {
        createTemplateRoot();
        cloneChildrenAndStates(control->m_templateRoot, m_templateRoot);
    }
}

bool ControlNode::onSceneChanged(SceneAttachedEvent*)
{
    // Returns false, leaving the event unmarked as handled.
    applyTemplate();
    return false;
}

bool ControlNode::onTemplatesChanged(ObjectTemplateEvent*)
{
    applyTemplate();
    return false;
}

bool ControlNode::onDictionaryChanged(DictionaryChangedEvent* event)
{
    // The root gets the event first; only when it does not handle it is the event broadcast to the
    // root's children.
    if (m_templateRoot && !m_templateRoot->onEvent(event))
        m_templateRoot->routeToChildren(EventRoute::Broadcast, event);
    return false;
}

bool ControlNode::onStateStarted(StateStartedEvent*)
{
    // Every state start is reported as handled here.
    return true;
}

bool ControlNode::onChildrenStateFinished(ChildrenStateFinishedEvent* event)
{
    if (m_templateRoot && event->node == m_templateRoot) {
        // The root counts as one of this control's children: pass its report
        // on as a child's.
        const auto finished = makeRef<NodeStateFinishedEvent>(m_templateRoot, event->stateName);
        onEvent(finished.get());
        return true;
    }
    // Only the end of "Press" during a pending click matters. Trace: click() plays Press; when it
    // finishes, the pending flag clears, the after-press look plays, and the done event goes to
    // this control first and bubbles only if unhandled.
    if (event->stateName != states().press || !m_clickPending)
        return false;
    m_clickPending = false;
    playAfterPressState();
    const auto done = makeRef<ControlPressDoneEvent>(this);
    if (!onEvent(done.get()))
        routeToParent(EventRoute::Bubble, done.get());
    return true;
}

// ---- Focus, hover, press and click ----

void ControlNode::setFocused(bool focused)
{
    // No-op when unchanged. A control with WantFocus false can lose focus but never gain it.
    if (focused == m_focused || (focused && !m_wantFocus))
        return;
    m_focused = focused;
    if (focused) {
        // The Keyboard category is held only while focused, so key events reach the focused
        // control.
        setCategoryMask(getCategoryMask() | EventCategory::Keyboard);
        {
            // An ancestor's onFocusRequest records this control as its focused child and sends
            // UnfocusOthersEvent down to its other children.
            const auto request = makeRef<FocusRequestEvent>(nullptr, this);
            routeToParent(EventRoute::Bubble, request.get());
        }
        postNewEvent<ControlFocusedEvent>(this, EventRoute::Bubble, nullptr, this);
        // A remembered child is kept only while it is a direct child; with none, a moved one or a
        // deeper descendant, focusDefaultChild picks again.
        ControlNode* child = m_focusedChild.get();
        if (!child || child->getParent() != this)
            focusDefaultChild();
    } else {
        setCategoryMask(getCategoryMask() & ~EventCategory::Keyboard);
        postNewEvent<ControlUnfocusedEvent>(this, EventRoute::Bubble, this, nullptr);
    }
    playFocusState();
}

void ControlNode::setEnabled(bool enabled)
{
    // No change check: the focus look is replayed on every call.
    m_enabled = enabled;
    refreshEnabledState();
}

void ControlNode::setHoverTrack(bool hoverTrack)
{
    // Only stored; onMouseMove reads it.
    m_hoverTrack = hoverTrack;
}

void ControlNode::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (hovered) {
        {
            // Ancestors mark themselves hovered and send UnhoverOthersEvent down, clearing hover
            // elsewhere.
            const auto climb = makeRef<ChildHoveredEvent>(nullptr, this);
            routeToParent(EventRoute::Bubble, climb.get());
        }
        postNewEvent<ControlHoveredEvent>(this, EventRoute::Bubble, nullptr, this);
        if (m_focusOnHover)
            setFocused(true);
    } else {
        postNewEvent<ControlUnhoveredEvent>(this, EventRoute::Bubble, this, nullptr);
    }
    // Runs after any focus change from focusOnHover, so the hover look is the last one set.
    playHoverState();
}

void ControlNode::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    if (pressed) {
        postNewEvent<ControlPressedEvent>(this, EventRoute::Bubble, nullptr, this);
    } else {
        postNewEvent<ControlReleasedEvent>(this, EventRoute::Bubble, this, nullptr);
    }
    // A release plays nothing here, and a press during a pending click keeps the Press look.
    playPressedState();
}

bool ControlNode::click()
{
    // One click at a time: refused until the "Press" state finishes in onChildrenStateFinished.
    if (m_clickPending)
        return false;
    m_clickPending = true;
    // Cleared without an event or a state: "Press" replaces "Pressed".
    m_pressed = false;
    postNewEvent<ControlClickedEvent>(this, EventRoute::Bubble, this);
    playPressState();
    return true;
}

void ControlNode::focusDefaultChild()
{
    // A null node makes a receiving control focus itself. That control's own request then bubbles
    // back, so this control records it as the focused child.
    const auto request = makeRef<FocusRequestEvent>(nullptr, nullptr);
    if (!m_defaultFocusName.isEmpty()) {
        // The named default is looked up among direct children and tried first; if it does not
        // handle the request, every child gets it.
        if (BaseNode* child = findChild(m_defaultFocusName, 1))
            if (child->onEvent(request.get()))
                return;
    }
    routeToChildren(EventRoute::Direct, request.get());
}

bool ControlNode::onChildHovered(ControlEvent* event)
{
    if (event->node == this) {
        setHovered(true);
    } else if (isAncestorOf(event->node)) {
        setHovered(true);
        const auto others = makeRef<UnhoverOthersEvent>(nullptr, event->node);
        routeToChildren(EventRoute::Direct, others.get());
    }
    // Handled here: this control's own setHovered carries the news further up.
    return true;
}

bool ControlNode::onUnhoverOthers(ControlEvent* event)
{
    // The event names the node that keeps its flag; prev, when set, limits the effect to that one
    // control. Returns false, not marking it handled.
    if (event->node != this && (!event->prev || event->prev == this))
        setHovered(false);
    return false;
}

bool ControlNode::onFocusRequest(ControlEvent* event)
{
    // A null node comes from focusDefaultChild. A request from a node that is neither this control
    // nor a descendant is swallowed without effect.
    if (!event->node || event->node == this) {
        setFocused(true);
    } else if (isAncestorOf(event->node)) {
        m_focusedChild.reset(event->node);
        setFocused(true);
        const auto others = makeRef<UnfocusOthersEvent>(nullptr, event->node);
        routeToChildren(EventRoute::Direct, others.get());
    }
    return true;
}

bool ControlNode::onUnfocusOthers(ControlEvent* event)
{
    if (event->node != this && (!event->prev || event->prev == this))
        setFocused(false);
    return false;
}

bool ControlNode::onPressRequest(ControlEvent* event)
{
    // Acts only when it names this control, but always reports the request handled.
    if (event->node == this)
        setPressed(true);
    return true;
}

bool ControlNode::onUnpressOthers(ControlEvent* event)
{
    if (event->node != this && (!event->prev || event->prev == this))
        setPressed(false);
    return false;
}

bool ControlNode::onPressDone(ControlTargetEvent*)
{
    // Reached from onChildrenStateFinished once a click's Press state ends.
    postNewEvent<ControlActivatedEvent>(this, EventRoute::Bubble, this);
    return true;
}

// ---- Pointer and keys ----

bool ControlNode::onMouseMove(MouseMoveEvent* event)
{
    if (!m_hoverTrack)
        return false;
    // Hovered while some node lies at the pointer; handled only in that case.
    if (findNodeAt(pointOf(event))) {
        setHovered(true);
        return true;
    }
    setHovered(false);
    return false;
}

bool ControlNode::onMouseDown(MouseButtonEvent* event)
{
    if (!m_enabled || !findNodeAt(pointOf(event)))
        return false;
    // Per mode on a left press. ClickOnRelease presses and focuses. ClickOnPress and
    // ClickOnPressAndRelease also click. ReleaseOnly does nothing but still consumes the press.
    if (m_pressMode != PressMode::ReleaseOnly) {
        if (!m_clickPending)
            setPressed(true);
        setFocused(true);
        if (m_pressMode == PressMode::ClickOnPress || m_pressMode == PressMode::ClickOnPressAndRelease)
            click();
    }
    return true;
}

bool ControlNode::onMouseUp(MouseButtonEvent* event)
{
    // ClickOnPress finishes on the down event, so releases are left unhandled.
    if (m_pressMode == PressMode::ClickOnPress)
        return false;
    if (m_enabled && findNodeAt(pointOf(event))) {
        // ReleaseOnly and ClickOnPressAndRelease press, focus and click on release. The second
        // click of ClickOnPressAndRelease is refused while the first is pending.
        if (m_pressMode == PressMode::ReleaseOnly || m_pressMode == PressMode::ClickOnPressAndRelease) {
            setPressed(true);
            setFocused(true);
            click();
            return true;
        }
        // ClickOnRelease clicks only if the press began on this control; the release is still left
        // unhandled.
        if (m_pressed)
            click();
        return false;
    }
    // A release outside the control, or while it is disabled, cancels the press without clicking.
    setPressed(false);
    return false;
}

bool ControlNode::onKeyDown(KeyEvent* event)
{
    ControlNode* focused = m_focusedChild.get();
    if (!focused)
        return false;
    NameId target;
    // Arrow keys navigate from the focused child's own nav names; other keys are left unhandled.
    switch (event->keyCode) {
    case KeyCode::Left:
        target = focused->m_navLeftName;
        break;
    case KeyCode::Up:
        target = focused->m_navUpName;
        break;
    case KeyCode::Right:
        target = focused->m_navRightName;
        break;
    case KeyCode::Down:
        target = focused->m_navDownName;
        break;
    default:
        return false;
    }
    if (target.isEmpty())
        return false;
    // The target must be a direct child that is a control and wants focus. Its setFocused bubbles
    // a request that makes this control record it.
    ControlNode* next = asControlNode(findChild(target, 1));
    if (!next || !next->m_wantFocus)
        return false;
    next->setFocused(true);
    return true;
}

bool ControlNode::onKeyUp(KeyEvent*)
{
    return false;
}

// ---- Visual states ----

void ControlNode::setVisualState(NameId name)
{
    // Plays on the children at depth 1, using getFallbackState for children that lack the state.
    setStateOnChildren(name, &ControlNode::getFallbackState, 1);
}

void ControlNode::playPressState()
{
    setVisualState(states().press);
}

void ControlNode::playAfterPressState()
{
    const VisualStates& s = states();
    // After Press: Pressed if pressed again meanwhile; otherwise a hover or kill-hover look chosen
    // by focus.
    if (m_pressed)
        setVisualState(s.pressed);
    else if (m_hovered)
        setVisualState(m_focused ? s.focusHover : s.normalHover);
    else
        setVisualState(m_focused ? s.focusKillHover : s.normalKillHover);
}

void ControlNode::playPressedState()
{
    if (m_pressed && !m_clickPending)
        setVisualState(states().pressed);
}

void ControlNode::playHoverState()
{
    // Disabled controls and pending clicks keep their current look.
    if (!m_enabled || m_clickPending)
        return;
    const VisualStates& s = states();
    if (m_hovered)
        setVisualState(m_pressed ? s.pressed : (m_focused ? s.focusHover : s.normalHover));
    else
        setVisualState(m_pressed ? s.killPressed : (m_focused ? s.focusKillHover : s.normalKillHover));
}

void ControlNode::playFocusState()
{
    const VisualStates& s = states();
    // Disabled controls show only the disable looks. Example: enabled, focused and not hovered
    // gives Focus; unfocused and hovered gives NormalHover.
    if (!m_enabled) {
        setVisualState(m_focused ? s.focusDisable : s.normalDisable);
        return;
    }
    // A click or a press keeps its own look until it ends.
    if (m_clickPending || m_pressed)
        return;
    if (m_focused)
        setVisualState(m_hovered ? s.focusHover : s.focus);
    else
        setVisualState(m_hovered ? s.normalHover : s.killFocus);
}

void ControlNode::refreshEnabledState()
{
    playFocusState();
}

// ---- Events ----

const MessageMap& ControlNode::getEventTable()
{
    // Extends BaseNode's table; events not listed here go to BaseNode's handlers. Only the left
    // mouse button is mapped.
    static const MessageMap table = makeEventTable(BaseNode::getEventTable(), {
        {ChildHoveredEvent::kTypeId, eventHandler<&ControlNode::onChildHovered>},
        {UnhoverOthersEvent::kTypeId, eventHandler<&ControlNode::onUnhoverOthers>},
        {FocusRequestEvent::kTypeId, eventHandler<&ControlNode::onFocusRequest>},
        {UnfocusOthersEvent::kTypeId, eventHandler<&ControlNode::onUnfocusOthers>},
        {NodeEventId::PressRequest, eventHandler<&ControlNode::onPressRequest>},
        {NodeEventId::UnpressOthers, eventHandler<&ControlNode::onUnpressOthers>},
        {ControlPressDoneEvent::kTypeId, eventHandler<&ControlNode::onPressDone>},
        {MouseMoveEvent::kTypeId, eventHandler<&ControlNode::onMouseMove>},
        {MouseLeftDownEvent::kTypeId, eventHandler<&ControlNode::onMouseDown>},
        {MouseLeftUpEvent::kTypeId, eventHandler<&ControlNode::onMouseUp>},
        {KeyDownEvent::kTypeId, eventHandler<&ControlNode::onKeyDown>},
        {KeyUpEvent::kTypeId, eventHandler<&ControlNode::onKeyUp>},
    });
    return table;
}

bool ControlNode::letsInputThrough(const Event* event) const
{
    // Non-input events, and a null event, always pass; input events pass only while visible,
    // hittable and enabled.
    return !event || !event->isKindOf(EventKind::Input) || (isVisible() && getCanBeHit() && m_enabled);
}

bool ControlNode::routeToChildren(u32 phase, Event* event)
{
    // Keeps input from the children of a hidden or disabled control.
    if (!letsInputThrough(event))
        return false;
    return BaseNode::routeToChildren(phase, event);
}

// ---- Properties ----

void ControlNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    // The file key is DefaultFocusObjectName, unlike the property table's name. Booleans and the
    // press mode are written only when they differ from Enabled true, PressMode ClickOnRelease,
    // WantFocus true, IsFocusOnHover false and HoverTrack true.
    writeName(set, "DefaultFocusObjectName", m_defaultFocusName);
    writeName(set, "NavLeftObjectName", m_navLeftName);
    writeName(set, "NavRightObjectName", m_navRightName);
    writeName(set, "NavDownObjectName", m_navDownName);
    writeName(set, "NavUpObjectName", m_navUpName);
    writeName(set, "TemplateName", m_templateName);
    if (!m_enabled)
        set.setBool("Enabled", false);
    if (m_pressMode != PressMode::ClickOnRelease)
        set.setInt("PressMode", m_pressMode);
    if (!m_wantFocus)
        set.setBool("WantFocus", false);
    if (m_focusOnHover)
        set.setBool("IsFocusOnHover", true);
    if (!m_hoverTrack)
        set.setBool("HoverTrack", false);
}

void ControlNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    readPresent(set, "DefaultFocusObjectName", m_defaultFocusName);
    readPresent(set, "NavLeftObjectName", m_navLeftName);
    readPresent(set, "NavRightObjectName", m_navRightName);
    readPresent(set, "NavDownObjectName", m_navDownName);
    readPresent(set, "NavUpObjectName", m_navUpName);
    readPresent(set, "WantFocus", m_wantFocus);
    readPresent(set, "IsFocusOnHover", m_focusOnHover);
    readPresent(set, "HoverTrack", m_hoverTrack);
    // Enabled, PressMode and TemplateName go through their setters, and TemplateName comes last.
    // Applying the template therefore sees the other values already read.
    readPresent(set, "Enabled", this, &ControlNode::setEnabled);
    // Ints that are no PressMode are ignored; another type reads as
    // PressMode::ClickOnRelease.
    readPresent(set, "PressMode", this, &ControlNode::setPressMode);
    readPresent(set, "TemplateName", this, &ControlNode::setTemplateName);
}

} // namespace qe
