/*
 * Runs a scene whose pages and page buttons are direct children found by name in onLoaded, which
 * must run before selectTab can select anything. selectTab stops running states, tells both pages
 * a switch starts, plays a named state on them and counts the reports it waits for. Reports come
 * back through onChildrenStateFinished, or at once from playOnPage when a page has nothing to play
 * on; both go through pageFinished, which hides the page left and, at zero, calls finishSwitch.
 * The pending count also holds back input, and the child positions recorded in onLoaded decide
 * where the active page and button are drawn.
 */
#include "engine/nodes/scenes/TabSceneNode.h"

#include "engine/nodes/scenes/TabSwitchEvent.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

// The state played on a first or forced selection.
const NameId& defaultStateName()
{
    static const NameId name("Default");
    return name;
}

// "Tab" and the 1-based number, with suffix.
NameId tabNodeName(s32 number, const char* suffix)
{
    // tabNodeName(3, "Button") gives "Tab3Button".
    string name("Tab");
    name.appendNumber(number);
    name.append(suffix);
    return NameId(name);
}

// The state a switch between two tabs plays ("1To3").
NameId switchStateName(s32 fromIndex, s32 toIndex)
{
    string name;
    // Indices come in 0-based and names are 1-based: a switch from index 0 to index 2 gives
    // "1To3".
    name.appendNumber(fromIndex + 1);
    name.append("To");
    name.appendNumber(toIndex + 1);
    return NameId(name);
}

// Whether setStateOnChildren on node will report to node's parent: a node
// without anything to play the state on tells only itself.
bool reportsToParent(BaseNode* node)
{
    // Children under a control's template root count as well as direct children; a page with
    // neither is treated as sending no report.
    if (!node->getChildren().empty())
        return true;
    const ControlNode* control = asControlNode(node);
    return control && control->getTemplateRoot() && !control->getTemplateRoot()->getChildren().empty();
}

void setActiveTabIndexProperty(ReflectiveObject* object, const PropertyDataRef& value)
{
    // The property selects unforced, so setting the active index again does nothing, and before
    // onLoaded fills the list any index is ignored.
    static_cast<TabSceneNode*>(object)->selectTab(PropertyValueTraits<s32>::read(value), false);
}

} // namespace

TabSceneNode::TabSceneNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : SceneNode(key, parent, sceneManager)
{
}

TabSceneNode::~TabSceneNode() = default;

// ---- Class identity ----

const stringw& TabSceneNode::getStaticClassName()
{
    static const stringw name("TabSceneNode");
    return name;
}

const PropertyTable& TabSceneNode::getPropertyTable() const
{
    static const PropertyTable table =
        makePropertyTable(SceneNode::getPropertyTable(),
                          {
                              fieldPropertyEntry<&TabSceneNode::m_tabsCount>("TabsCount"),
                              PropertyTableEntry{string("ActiveTabIndex"), &setActiveTabIndexProperty,
                                                 &propertyGetter<&TabSceneNode::getActiveTabIndex>},
                              fieldPropertyEntry<&TabSceneNode::m_hideTabButtonOnSelect>("HideTabButtonOnSelect"),
                          });
    return table;
}

// ---- Pages and buttons ----

BaseNode* TabSceneNode::getTab(s32 index) const
{
    return index >= 0 && static_cast<u32>(index) < m_tabs.size() ? m_tabs[static_cast<u32>(index)].get() : nullptr;
}

BaseNode* TabSceneNode::getTabButton(s32 index) const
{
    return index >= 0 && static_cast<u32>(index) < m_tabButtons.size() ? m_tabButtons[static_cast<u32>(index)].get()
                                                                       : nullptr;
}

void TabSceneNode::releaseTabs()
{
    m_tabs.clear();
    m_tabButtons.clear();
}

void TabSceneNode::onLoaded()
{
    SceneNode::onLoaded();
    releaseTabs();
    m_lastTabChildIndex = -1;
    m_lastButtonChildIndex = -1;
    // TabsCount 5 looks for Tab1 to Tab5; zero or a negative count finds no pages.
    const s32 count = m_tabsCount < kMaxTabs ? m_tabsCount : kMaxTabs;
    for (s32 number = 1; number <= count; ++number) {
        // A missing node leaves a null entry, so entry i still stands for tab number i + 1.
        m_tabs.push_back(RefPtr<BaseNode>(findChild(tabNodeName(number, ""), 1)));
        m_tabButtons.push_back(RefPtr<BaseNode>(findChild(tabNodeName(number, "Button"), 1)));
    }
    // The active page and button are drawn right after the last of their
    // kind, whichever tab that is: a missing last tab must not hide them.
    const array<BaseNode*>& children = getChildren();
    // Keeps the highest child position of any found page and of any found button: children [Tab1,
    // Tab1Button, Tab2, Tab2Button, Extra] give 2 and 3.
    for (u32 i = 0; i < children.size(); ++i) {
        for (u32 t = 0; t < m_tabs.size(); ++t) {
            if (children[i] == m_tabs[t].get())
                m_lastTabChildIndex = static_cast<s32>(i);
            if (children[i] == m_tabButtons[t].get())
                m_lastButtonChildIndex = static_cast<s32>(i);
        }
    }
}

// ---- Selecting ----

void TabSceneNode::selectTab(s32 index, bool forced)
{
    // Rejects -1 and any index while the list is empty.
    if (index < 0 || static_cast<u32>(index) >= m_tabs.size())
        return;
    if (!forced && index == m_activeTabIndex)
        return;
    // The previous page may still be playing the last switch's state.
    if (BaseNode* page = getTab(m_previousTabIndex)) {
        page->stopAllStates(false);
        // A switch cut short leaves the page it was leaving: that one would
        // otherwise stay on show beside the new page.
        if (m_pendingCount > 0 && m_previousTabIndex != index && m_previousTabIndex != m_activeTabIndex)
            page->setVisible(false);
    }
    if (BaseNode* page = getTab(m_activeTabIndex))
        page->stopAllStates(false);

    BaseNode* oldPage = getTab(m_activeTabIndex);
    BaseNode* newPage = getTab(index);
    m_previousTabIndex = m_activeTabIndex;
    m_activeTabIndex = index;
    // A forced reselection of the same tab leaves no page behind and takes the "Default" path
    // below.
    if (m_previousTabIndex == index) {
        m_previousTabIndex = -1;
        oldPage = nullptr;
    }

    const auto starting = makeRef<TabSwitchEvent>(oldPage, newPage);
    const auto posted = makeRef<TabSwitchPostedEvent>(oldPage, newPage);
    // Each page hears the start directly, then gets the posted copy bubbling from it.
    for (BaseNode* page : {oldPage, newPage}) {
        if (!page)
            continue;
        page->onEvent(starting.get());
        postEvent(page, EventRoute::Bubble, posted.get());
    }

    if (newPage)
        newPage->setVisible(true);
    if (m_hideTabButtonOnSelect) {
        if (BaseNode* button = getTabButton(index))
            button->setVisible(false);
    }

    if (oldPage) {
        // Both pages play the switch; only pages that exist are waited for.
        m_pendingStateName = switchStateName(m_previousTabIndex, index);
        m_pendingCount = newPage ? 2 : 1;
        // Reports may come back at once: the count is set before.
        const NameId state = m_pendingStateName;
        playOnPage(oldPage, state);
        // Playing on the old page may already have ended or replaced the switch (finishSwitch
        // clears the name); the new page is then not played.
        if (newPage && m_pendingStateName == state)
            playOnPage(newPage, state);
        // The button of the tab left is shown again.
        if (m_hideTabButtonOnSelect) {
            if (BaseNode* button = getTabButton(m_previousTabIndex))
                button->setVisible(true);
        }
        return;
    }

    // Reached when there is no page to leave: no previous tab, a missing page, or the same tab
    // reselected.
    m_pendingStateName = defaultStateName();
    // Every page plays "Default", but only the new page is counted: onChildrenStateFinished
    // accepts only the previous and active pages, and no previous page exists here.
    m_pendingCount = newPage ? 1 : 0;
    const NameId state = m_pendingStateName;
    for (u32 i = 0; i < m_tabs.size(); ++i) {
        BaseNode* page = m_tabs[i].get();
        if (!page)
            continue;
        if (page != newPage)
            page->setVisible(false);
        playOnPage(page, state);
    }
    if (m_hideTabButtonOnSelect) {
        for (u32 i = 0; i < m_tabButtons.size(); ++i) {
            // Selecting index 1 of three buttons shows buttons 0 and 2 and hides button 1.
            if (BaseNode* button = m_tabButtons[i].get())
                button->setVisible(static_cast<s32>(i) != index);
        }
    }
    // No page at the index means nothing will report, so the switch ends now.
    if (!newPage)
        finishSwitch();
}

void TabSceneNode::playOnPage(BaseNode* page, NameId state)
{
    // Asked before the state is set, so the answer reflects the page as it was.
    const bool reports = reportsToParent(page);
    page->setStateOnChildren(state, nullptr, 1);
    // With nothing to play the state on, the page is done at once.
    if (!reports && m_pendingStateName == state &&
        (page == getTab(m_previousTabIndex) || page == getTab(m_activeTabIndex)))
        pageFinished(page);
}

void TabSceneNode::pageFinished(BaseNode* page)
{
    // A late extra report cannot push the count below zero.
    if (m_pendingCount > 0)
        --m_pendingCount;
    // Only the page left is hidden; the active page stays shown.
    if (page == getTab(m_previousTabIndex))
        page->setVisible(false);
    if (m_pendingCount == 0)
        finishSwitch();
}

void TabSceneNode::finishSwitch()
{
    // Back at zero, routeInput lets input through again.
    m_pendingCount = 0;
    BaseNode* previous = getTab(m_previousTabIndex);
    BaseNode* active = getTab(m_activeTabIndex);
    const auto finished = makeRef<TabSwitchFinishedEvent>(previous, active);
    if (previous)
        postEvent(previous, EventRoute::Bubble, finished.get());
    if (active)
        postEvent(active, EventRoute::Bubble, finished.get());
    // Without pages the scene still tells those above it.
    if (!previous && !active)
        postEvent(this, EventRoute::Bubble, finished.get());
    // With the name empty, later reports of the same state are no longer taken as part of a
    // switch.
    m_pendingStateName = NameId();
}

bool TabSceneNode::onChildrenStateFinished(ChildrenStateFinishedEvent* event)
{
    BaseNode* node = event->node;
    // A report counts only if it comes from a direct child that is the previous or active page,
    // while a switch is pending, for the pending state.
    const bool ours = node && node->getParent() == this && !m_pendingStateName.isEmpty() &&
                      event->stateName == m_pendingStateName &&
                      (node == getTab(m_previousTabIndex) || node == getTab(m_activeTabIndex));
    if (!ours)
        return SceneNode::onChildrenStateFinished(event);
    pageFinished(node);
    return true;
}

// ---- Events ----

bool TabSceneNode::onSceneChanged(SceneAttachedEvent* event)
{
    SceneNode::onSceneChanged(event);
    // With no active index (-1) nothing is selected.
    selectTab(m_activeTabIndex, true);
    return false;
}

bool TabSceneNode::handleClick(ControlClickedEvent*)
{
    return false;
}

bool TabSceneNode::handleClicked(ControlActivatedEvent* event)
{
    for (u32 i = 0; i < m_tabButtons.size(); ++i) {
        // Only the first matching button selects; activations from any other node change nothing.
        if (event->node && m_tabButtons[i].get() == event->node) {
            selectTab(static_cast<s32>(i), false);
            break;
        }
    }
    return false;
}

const MessageMap& TabSceneNode::getEventTable()
{
    static const MessageMap table = makeEventTable(
        SceneNode::getEventTable(), {
                                        {ControlClickedEvent::kTypeId, eventHandler<&TabSceneNode::handleClick>},
                                        {ControlActivatedEvent::kTypeId, eventHandler<&TabSceneNode::handleClicked>},
                                    });
    return table;
}

bool TabSceneNode::routeToChildren(u32 phase, Event* event)
{
    if (event && event->isKindOf(EventKind::Input)) {
        // ControlNode's rule first: a hidden, unhittable or disabled scene
        // passes no input on.
        if (!isVisible() || !getCanBeHit() || !isEnabled())
            return false;
        // Input ignores the phase given and is broadcast children first.
        return routeInput(event);
    }
    return event && routeToChildrenInOrder(phase, event);
}

bool TabSceneNode::routeInput(Event* event)
{
    // While a switch plays, no page or button receives input.
    if (m_pendingCount > 0)
        return false;
    BaseNode* activePage = getTab(m_activeTabIndex);
    BaseNode* activeButton = getTabButton(m_activeTabIndex);
    if (activePage && activePage->dispatch(EventRoute::BroadcastChildrenFirst, event))
        return true;
    if (activeButton && activeButton->dispatch(EventRoute::BroadcastChildrenFirst, event))
        return true;
    for (u32 i = 0; i < m_tabButtons.size(); ++i) {
        BaseNode* button = m_tabButtons[i].get();
        // The active button was already offered the event above.
        if (button && button != activeButton && button->dispatch(EventRoute::BroadcastChildrenFirst, event))
            return true;
    }
    return false;
}

// ---- Drawing ----

void TabSceneNode::collectRenderItems(RenderQueue& queue)
{
    if (!isVisible())
        return;
    updateTransform();
    BaseNode* activePage = getTab(m_activeTabIndex);
    // Without an active page no button is lifted either, and every button is drawn in child order.
    BaseNode* activeButton = activePage ? getTabButton(m_activeTabIndex) : nullptr;
    bool pageAdded = false;
    bool buttonAdded = false;
    const array<BaseNode*>& children = getChildren();
    for (u32 i = 0; i < children.size(); ++i) {
        BaseNode* child = children[i];
        // The active page and button are skipped here so they are drawn only once, at their lifted
        // position.
        if (child != activePage && child != activeButton)
            child->collectRenderItems(queue);
        // With the last page at child position 2, the active page is drawn right after child 2.
        if (activePage && static_cast<s32>(i) == m_lastTabChildIndex) {
            activePage->collectRenderItems(queue);
            pageAdded = true;
        }
        if (activeButton && static_cast<s32>(i) == m_lastButtonChildIndex) {
            activeButton->collectRenderItems(queue);
            buttonAdded = true;
        }
    }
    // Children moved since the pages were found are still drawn, last.
    if (activePage && !pageAdded && activePage->getParent() == this)
        activePage->collectRenderItems(queue);
    if (activeButton && !buttonAdded && activeButton->getParent() == this)
        activeButton->collectRenderItems(queue);
}

// ---- Copies and properties ----

void TabSceneNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    SceneNode::copyValuesFrom(source, sceneManager);
    // SceneNode's part is always copied; the tab fields only from another tab scene.
    if (!source || source == this || !source->isKindOf(kNodeTypeId))
        return;
    const auto* other = static_cast<const TabSceneNode*>(source);
    m_tabsCount = other->m_tabsCount;
    // The page lists are not copied; only onLoaded fills them.
    m_activeTabIndex = other->m_activeTabIndex;
    m_hideTabButtonOnSelect = other->m_hideTabButtonOnSelect;
}

void TabSceneNode::writeProperties(Properties& set) const
{
    SceneNode::writeProperties(set);
    // Values at their defaults (0, -1, false) are not written.
    if (m_tabsCount != 0)
        set.setInt("TabsCount", m_tabsCount);
    if (m_activeTabIndex != -1)
        set.setInt("ActiveTabIndex", m_activeTabIndex);
    if (m_hideTabButtonOnSelect)
        set.setBool("HideTabButtonOnSelect", true);
}

void TabSceneNode::readProperties(Properties& set)
{
    SceneNode::readProperties(set);
    readPresent(set, "TabsCount", m_tabsCount);
    // Stored only: the tab is shown when the scene is switched in.
    readPresent(set, "ActiveTabIndex", m_activeTabIndex);
    readPresent(set, "HideTabButtonOnSelect", m_hideTabButtonOnSelect);
}

} // namespace qe
