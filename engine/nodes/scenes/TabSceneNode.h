#pragma once

// A scene that shows one of several pages. The pages are its direct children
// "Tab1", "Tab2" ... and the buttons that select them "Tab1Button",
// "Tab2Button" ..., up to TabsCount. Selecting a page plays a state named
// after the two tab numbers ("1To2") on the children of the page left and
// of the page shown; the first (or a forced) selection plays "Default" on
// every page and hides all but the active one. While a switch plays the
// scene takes no input. The active page is drawn over the other pages and
// its button over the other buttons. The scene holds each page and button
// with a reference of its own. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/SceneNode.h"

namespace qe {

class TabSceneNode : public SceneNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::TabScene;
    // Pages looked for at most: TabsCount comes from files.
    static constexpr s32 kMaxTabs = 1000;

    TabSceneNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~TabSceneNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<TabSceneNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "TabSceneNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || SceneNode::isKindOf(typeId); }

    // ---- Scene operations ----

    // SceneNode's copy; from a tab scene also its count, active tab and
    // button hiding (nothing is selected by it).
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // Finds the pages and buttons among the children.
    void onLoaded() override;
    // Applies the template, then selects the active tab again by force:
    // this is where the tab read from a file gets shown. Not handled.
    bool onSceneChanged(SceneAttachedEvent* event) override;
    // A page done with the switch's state; the switch ends when every page
    // it waits for is. Other reports go to SceneNode's handling.
    bool onChildrenStateFinished(ChildrenStateFinishedEvent* event) override;
    // The children in order, with the active page right after the last page
    // and the active button right after the last button; the scene itself
    // and its template root add nothing.
    void collectRenderItems(RenderQueue& queue) override;
    // Input goes only to the active page, then the active button, then the
    // other buttons (each children first), and to none while a switch
    // plays. Other events go to the children in child order.
    bool routeToChildren(u32 phase, Event* event) override;

    // ControlClickedEvent: not handled, whoever sent it.
    virtual bool handleClick(ControlClickedEvent* event);
    // ControlActivatedEvent: a tab button selects its page. Not handled, so
    // that it goes on bubbling.
    virtual bool handleClicked(ControlActivatedEvent* event);

    static const MessageMap& getEventTable();
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Tabs ----

    // Shows the page at index (0-based). An index without an entry is
    // ignored, and so is the active one unless forced. A switch still
    // playing is cut short.
    void selectTab(s32 index, bool forced);
    s32 getActiveTabIndex() const { return m_activeTabIndex; }
    // The tab active before the last switch; -1 for none.
    s32 getPreviousTabIndex() const { return m_previousTabIndex; }

    // Takes effect when the pages are next looked for (onLoaded).
    void setTabsCount(s32 count) { m_tabsCount = count; }
    s32 getTabsCount() const { return m_tabsCount; }
    void setHideTabButtonOnSelect(bool hide) { m_hideTabButtonOnSelect = hide; }
    bool getHideTabButtonOnSelect() const { return m_hideTabButtonOnSelect; }

    // Entries found by onLoaded: one per tab, null for a missing node.
    u32 getTabEntryCount() const { return m_tabs.size(); }
    BaseNode* getTab(s32 index) const;
    BaseNode* getTabButton(s32 index) const;

    // Whether a switch plays (input is held back meanwhile), and its state.
    bool isSwitching() const { return m_pendingCount > 0; }
    NameId getPendingStateName() const { return m_pendingStateName; }

private:
    void releaseTabs();
    // Plays state on page's children; a page that will not report back
    // counts as done at once.
    void playOnPage(BaseNode* page, NameId state);
    // One page fewer to wait for: the page left is hidden, and with none
    // left the switch ends.
    void pageFinished(BaseNode* page);
    // Posts TabSwitchFinishedEvent and clears the switch.
    void finishSwitch();
    // The input part of routeToChildren.
    bool routeInput(Event* event);

    array<RefPtr<BaseNode>> m_tabs;
    array<RefPtr<BaseNode>> m_tabButtons;
    NameId m_pendingStateName;
    s32 m_pendingCount = 0;
    s32 m_previousTabIndex = -1;
    s32 m_lastTabChildIndex = -1;
    s32 m_lastButtonChildIndex = -1;
    s32 m_tabsCount = 0;
    s32 m_activeTabIndex = -1;
    bool m_hideTabButtonOnSelect = false;
};

} // namespace qe
