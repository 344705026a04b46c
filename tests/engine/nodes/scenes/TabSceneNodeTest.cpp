/*
 * Tests the tab scene. Children named "Tab<n>" and "Tab<n>Button" become the scene's tab entries.
 * Selecting an entry plays a switch state on the leaving and arriving pages and blocks input until
 * the states the switch waits for have finished. The switch is reported to the pages and posted to
 * the manager. The RecordingSceneManager keeps posted events, with receiver and phase, in a list
 * that posts() reads. Log listeners on pages and buttons write what reaches them into one shared
 * list. Each test adds pages and buttons, then calls load() to count the entries and attach the
 * manager, then selects tabs and finishes FakeStates by hand.
 */
#include "engine/nodes/scenes/TabSceneNode.h"

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/Scheduler.h"
#include "engine/nodes/scenes/TabSwitchEvent.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/scene/events/ControlEvents.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/FakeState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::addFakeState;
using test::FakeState;
using test::makeChild;

// A null prev or node in a switch event prints as "null" in the traces.
std::string nameOf(const BaseNode* node)
{
    return node ? node->getName().getName().c_str() : "null";
}

// A node that draws one item of its own before its children's.
class Item : public BaseNode
{
public:
    // With a parent, release drops the creator's own reference so the parent is left holding the
    // node. Tests can then write new Item(parent, ...) and keep only a raw pointer.
    Item(BaseNode* parent, const char* name) : BaseNode(ContentKey(), parent, nullptr)
    {
        setName(NameId(name));
        if (parent)
            release();
    }

    // Pushes itself ahead of its children, so each page comes before its contents in the draw
    // order. A hidden Item adds nothing, its children included.
    void collectRenderItems(RenderQueue& queue) override
    {
        if (!isVisible())
            return;
        queue.push_back(RenderItem{this, 0, 0.0f});
        BaseNode::collectRenderItems(queue);
    }
};

// Writes "<listener> <id>" for every event but the state reports that
// reaches it, with the pages of a tab switch event; handles nothing.
class Log : public IEventListener
{
public:
    Log(std::vector<std::string>* lines, std::string name) : m_lines(lines), m_name(std::move(name)) {}

    bool onEvent(Event* event) override
    {
        const u32 id = event->getTypeId();
        // Events in this id range are the state reports. Skipping them keeps the lines to switch
        // and input events.
        if (id >= NodeEventId::AnimatorFinished && id <= NodeEventId::ChildrenStateFinished)
            return false;
        std::string line = m_name + " " + std::to_string(event->getTypeId());
        // Switch events also name the leaving page (prev) and the arriving one (node), as in "Tab2
        // 49 Tab2>Tab1".
        if (event->isKindOf(NodeEventId::TabSwitch)) {
            const auto* tab = static_cast<const TabSwitchEvent*>(event);
            line.append(" ").append(nameOf(tab->prev)).append(">").append(nameOf(tab->node));
        }
        m_lines->push_back(line);
        return false;
    }

private:
    std::vector<std::string>* m_lines;
    std::string m_name;
};

// A tab scene in a recording manager. Each page has one child "part" whose
// states play until the test finishes them.
class TabSceneTest : public testing::Test
{
protected:
    TabSceneTest()
    {
        manager.sceneScheduler = &scheduler;
        newScene();
    }

    void newScene()
    {
        // Replaces any earlier scene, so each loop case starts empty. Listeners on the old pages
        // stay registered until teardown.
        scene = makeRef<TabSceneNode>(ContentKey(), nullptr, &manager);
        scene->setName(NameId("Tabs"));
    }

    ~TabSceneTest() override
    {
        for (std::size_t i = 0; i < logged.size(); ++i)
            loggedNodes[i]->removePreListener(&logged[i]);
    }

    void log(BaseNode* node)
    {
        // A deque keeps every Log at a fixed address as more are added, which the registered
        // listener pointers rely on. A vector could move them when it grows.
        logged.emplace_back(&lines, nameOf(node));
        loggedNodes.push_back(RefPtr<BaseNode>(node));
        node->addPreListener(&logged.back());
    }

    // Page "Tab<number>" whose part has the given states.
    BaseNode* addPage(int number, std::initializer_list<const char*> states)
    {
        // The scene becomes the page's parent. "part" is the child whose current state playing()
        // and finish() read.
        BaseNode* page = new Item(scene.get(), ("Tab" + std::to_string(number)).c_str());
        BaseNode* part = makeChild(page, "part");
        for (const char* state : states)
            addFakeState(*part, state);
        log(page);
        return page;
    }

    ControlNode* addButton(int number)
    {
        auto* button = new ControlNode(ContentKey(), scene.get(), nullptr);
        button->setName(NameId(("Tab" + std::to_string(number) + "Button").c_str()));
        button->release();
        log(button);
        return button;
    }

    void load(s32 count)
    {
        // The count is set before onLoaded, which builds the entries from it. The manager is
        // attached last.
        scene->setTabsCount(count);
        scene->onLoaded();
        scene->setSceneManager(&manager, scene.get());
    }

    // The state the page's part plays, or "-".
    static std::string playing(BaseNode* page)
    {
        // Reads the first child, so any page passed here needs its "part". A state that has
        // finished reads as "-".
        auto* state = static_cast<FakeState*>(page->getChildren()[0]->getCurrentState());
        return state && state->running ? state->getName().getName().c_str() : "-";
    }

    static void finish(BaseNode* page)
    {
        auto* state = static_cast<FakeState*>(page->getChildren()[0]->getCurrentState());
        // Fails the test, naming the page, if nothing is playing there.
        ASSERT_TRUE(state && state->running) << nameOf(page);
        state->finish();
    }

    // The posted tab switch events: "<receiver> <id> <prev>><node>".
    std::string posts()
    {
        std::string joined;
        for (const auto& post : manager.posted) {
            // Only switch events count, and each must have been posted to bubble. The list is
            // emptied so the next call sees only new posts.
            if (!post.event->isKindOf(NodeEventId::TabSwitch))
                continue;
            const auto* tab = static_cast<const TabSwitchEvent*>(post.event.get());
            joined.append(joined.empty() ? "" : ", ")
                .append(nameOf(static_cast<BaseNode*>(post.receiver.get())))
                .append(" ")
                .append(std::to_string(post.event->getTypeId()))
                .append(" ")
                .append(nameOf(tab->prev))
                .append(">")
                .append(nameOf(tab->node));
            EXPECT_EQ(post.phase, EventRoute::Bubble);
        }
        manager.posted.clear();
        return joined;
    }

    std::string takeLines()
    {
        std::string joined;
        for (const std::string& line : lines)
            joined.append(joined.empty() ? "" : ", ").append(line);
        lines.clear();
        return joined;
    }

    std::string visibility(s32 count) const
    {
        std::string shown;
        for (s32 i = 0; i < count; ++i) {
            BaseNode* page = scene->getTab(i);
            // "+" means shown, "-" hidden, and "." an entry without a page.
            shown += page ? (page->isVisible() ? "+" : "-") : ".";
        }
        return shown;
    }

    // Whether a mouse press offered to the scene's children reaches any.
    bool inputReaches()
    {
        // The press is broadcast at (5, 5). Any Log line means some page or button heard it, so an
        // empty list means the scene held input back.
        const auto press = makeRef<MouseLeftDownEvent>(5, 5, 0);
        lines.clear();
        scene->routeToChildren(EventRoute::Broadcast, press.get());
        const bool reached = !lines.empty();
        lines.clear();
        return reached;
    }

    // The first selection, settled.
    void settleOn(s32 index)
    {
        // Forced, so the selection runs even when the index is already active. If it started a
        // switch, finishing that page's state ends it. Posts and lines are then cleared so later
        // checks see only new events.
        scene->selectTab(index, true);
        if (scene->isSwitching())
            finish(scene->getTab(index));
        manager.posted.clear();
        lines.clear();
    }

    Scheduler scheduler;
    test::RecordingSceneManager manager;
    RefPtr<TabSceneNode> scene;
    std::vector<std::string> lines;
    std::deque<Log> logged;
    std::vector<RefPtr<BaseNode>> loggedNodes; // kept until their listeners are gone
};

TEST(TabSceneNodeClass, IsASceneMadeByItsClassName)
{
    NodeFactory factory;
    registerStandardNodes(factory);
    const RefPtr<BaseNode> node = RefPtr<BaseNode>::adopt(factory.createNode(stringw(u"TabSceneNode"), ContentKey()));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getNodeTypeId(), 9u);
    EXPECT_EQ(node->getClassName(), stringw(u"TabSceneNode"));
    EXPECT_EQ(node->getTypeName(), stringw(u"TabSceneNode"));
    for (u32 kind : {9u, 7u, 6u, 0u})
        EXPECT_TRUE(node->isKindOf(kind)) << kind;
    EXPECT_FALSE(node->isKindOf(8));

    // Both switch events are of kind 49. Posted ones report 51 and finished ones 50, the ids that
    // appear in the traces below.
    const TabSwitchPostedEvent posted;
    const TabSwitchFinishedEvent finished;
    for (u32 kind : {51u, 49u, 8u, 0u})
        EXPECT_TRUE(posted.isKindOf(kind)) << kind;
    for (u32 kind : {50u, 49u, 8u, 0u})
        EXPECT_TRUE(finished.isKindOf(kind)) << kind;
    EXPECT_EQ(posted.getCategoryMask(), EventCategory::Node);
}

TEST_F(TabSceneTest, FindsPagesAndButtonsWithGapsForMissingOnes)
{
    // Pages exist for entries 0 and 2 only, buttons for all three. "Tab4" lies past the count of 3
    // and is ignored.
    addPage(1, {});
    addPage(3, {});
    for (int i = 1; i <= 3; ++i)
        addButton(i);
    makeChild(scene.get(), "Tab4");
    load(3);
    ASSERT_EQ(scene->getTabEntryCount(), 3u);
    EXPECT_EQ(nameOf(scene->getTab(0)), "Tab1");
    // Entry 1 has a button but no page, so its page is null rather than Tab3 shifting down.
    EXPECT_EQ(scene->getTab(1), nullptr);
    EXPECT_EQ(nameOf(scene->getTab(2)), "Tab3");
    EXPECT_EQ(nameOf(scene->getTabButton(1)), "Tab2Button");
    // Index 3 is past the three entries and gives null.
    EXPECT_EQ(scene->getTab(3), nullptr);

    // A count from a file is bounded.
    scene->setTabsCount(1 << 30);
    scene->onLoaded();
    // 1 << 30 is cut to kMaxTabs, and -5 leaves no entries at all.
    EXPECT_EQ(scene->getTabEntryCount(), static_cast<u32>(TabSceneNode::kMaxTabs));
    scene->setTabsCount(-5);
    scene->onLoaded();
    EXPECT_EQ(scene->getTabEntryCount(), 0u);
}

TEST_F(TabSceneTest, TheSceneSwitchSelectsTheTabReadFromTheFile)
{
    BaseNode* pages[] = {addPage(1, {"Default"}), addPage(2, {"Default"}), addPage(3, {"Default"})};
    load(3);
    Properties set;
    set.setInt("ActiveTabIndex", 1);
    // Reading only stores the index. The scene switch (SceneAttachedEvent) is what selects it.
    scene->readProperties(set);
    EXPECT_EQ(scene->getActiveTabIndex(), 1);
    EXPECT_EQ(playing(pages[1]), "-") << "reading selects nothing";

    const auto attached = makeRef<SceneAttachedEvent>(&manager);
    // The attach event is not taken. Every page's part plays "Default", yet only Tab2 is shown.
    // Only Tab2 hears the switch, and it has no previous page.
    EXPECT_FALSE(scene->onEvent(attached.get()));
    for (BaseNode* page : pages)
        EXPECT_EQ(playing(page), "Default") << nameOf(page);
    EXPECT_EQ(visibility(3), "-+-");
    EXPECT_EQ(takeLines(), "Tab2 49 null>Tab2");
    EXPECT_EQ(posts(), "Tab2 51 null>Tab2");

    // Only the active page is waited for.
    EXPECT_FALSE(inputReaches());
    // Tab1's state ending changes nothing. Tab2's ending finishes the switch, posts event 50 and
    // lets input through.
    finish(pages[0]);
    EXPECT_TRUE(scene->isSwitching());
    finish(pages[1]);
    EXPECT_FALSE(scene->isSwitching());
    EXPECT_EQ(posts(), "Tab2 50 null>Tab2");
    EXPECT_TRUE(inputReaches());
}

TEST_F(TabSceneTest, WithoutAnActiveTabTheSceneSwitchSelectsNothing)
{
    // With no ActiveTabIndex read, the attach selects nothing. No state plays, the pages keep
    // their visibility, and nothing is posted.
    BaseNode* first = addPage(1, {"Default"});
    BaseNode* second = addPage(2, {"Default"});
    second->setVisible(false);
    load(2);
    const auto attached = makeRef<SceneAttachedEvent>(&manager);
    scene->onEvent(attached.get());
    EXPECT_EQ(playing(first), "-");
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(posts(), "");
}

TEST_F(TabSceneTest, ASwitchPlaysOnBothPagesAndHoldsInputUntilBothAreDone)
{
    // Which page ends its state first.
    for (bool oldFirst : {true, false}) {
        SCOPED_TRACE(oldFirst ? "old page first" : "new page first");
        newScene();
        BaseNode* one = addPage(1, {"Default", "2To1"});
        BaseNode* two = addPage(2, {"Default", "2To1"});
        load(2);
        // Tab2 (index 1) is active and settled before the switch.
        settleOn(1);

        // Going from index 1 to 0 plays "2To1": the tab numbers, index plus one, of the leaving
        // page and then the arriving one. Both pages play it and stay shown, and the leaving page
        // hears and is posted to first.
        scene->selectTab(0, false);
        EXPECT_EQ(scene->getPreviousTabIndex(), 1);
        EXPECT_EQ(scene->getPendingStateName(), NameId("2To1"));
        EXPECT_EQ(playing(one), "2To1");
        EXPECT_EQ(playing(two), "2To1");
        EXPECT_EQ(visibility(2), "++");
        EXPECT_EQ(takeLines(), "Tab2 49 Tab2>Tab1, Tab1 49 Tab2>Tab1");
        EXPECT_EQ(posts(), "Tab2 51 Tab2>Tab1, Tab1 51 Tab2>Tab1");
        EXPECT_FALSE(inputReaches());

        finish(oldFirst ? two : one);
        EXPECT_EQ(visibility(2), oldFirst ? "+-" : "++") << "the old page goes when its own state ends";
        EXPECT_FALSE(inputReaches());
        EXPECT_EQ(posts(), "");

        // Only when both states have ended does input pass and the finished event go to both
        // pages.
        finish(oldFirst ? one : two);
        EXPECT_EQ(visibility(2), "+-");
        EXPECT_TRUE(inputReaches());
        EXPECT_EQ(posts(), "Tab2 50 Tab2>Tab1, Tab1 50 Tab2>Tab1");
        EXPECT_TRUE(scene->getPendingStateName().isEmpty());
    }
}

TEST_F(TabSceneTest, SelectingTheActiveTabAgainNeedsForce)
{
    BaseNode* one = addPage(1, {"Default"});
    addPage(2, {"Default"});
    load(2);
    settleOn(0);
    // Unforced, selecting the active tab again plays and posts nothing.
    scene->selectTab(0, false);
    EXPECT_EQ(playing(one), "-");
    EXPECT_EQ(posts(), "");

    // Forced, it runs like a first selection: "Default" plays, there is no previous index (-1),
    // and prev is null.
    scene->selectTab(0, true);
    EXPECT_EQ(playing(one), "Default");
    EXPECT_EQ(scene->getPreviousTabIndex(), -1);
    EXPECT_EQ(posts(), "Tab1 51 null>Tab1");

    // Indices without an entry are ignored.
    for (s32 index : {-1, 2, 100}) {
        scene->selectTab(index, true);
        EXPECT_EQ(scene->getActiveTabIndex(), 0) << index;
    }
}

TEST_F(TabSceneTest, ANewSelectionCutsARunningSwitchShort)
{
    BaseNode* one = addPage(1, {"Default", "1To2", "1To3"});
    BaseNode* two = addPage(2, {"Default", "1To2", "2To3"});
    BaseNode* three = addPage(3, {"Default", "2To3"});
    load(3);
    settleOn(0);
    scene->selectTab(1, false);
    EXPECT_EQ(playing(two), "1To2");
    // This cuts in while 0 to 1 runs. The previous index becomes 1, the tab being switched to,
    // rather than 0. So "2To3" plays on Tab2 and Tab3.
    scene->selectTab(2, false);
    EXPECT_EQ(scene->getPreviousTabIndex(), 1);
    EXPECT_EQ(scene->getPendingStateName(), NameId("2To3"));
    EXPECT_EQ(playing(two), "2To3");
    EXPECT_EQ(playing(three), "2To3");
    // Tab1's "1To2" still runs but no longer counts.
    finish(one);
    EXPECT_TRUE(scene->isSwitching());
    finish(two);
    finish(three);
    EXPECT_FALSE(scene->isSwitching());
    // The page the cut switch was leaving does not stay on show.
    EXPECT_EQ(visibility(3), "--+");
}

TEST_F(TabSceneTest, MissingPagesAndStatesNeverLeaveInputBlocked)
{
    struct Case
    {
        const char* label;
        bool secondPage;    // Tab2 exists
        bool secondHasPart; // Tab2 has a child (without the state)
        const char* posted; // once Tab1 has played its state
    };
    // Tab2 is missing, has no children, or has a child without "1To2". In every case only Tab1
    // plays, and the switch must still end when it does. A missing page appears as null and gets
    // no post itself.
    const Case cases[] = {
        {"missing page", false, false, "Tab1 50 Tab1>null"},
        {"page without children", true, false, "Tab1 50 Tab1>Tab2, Tab2 50 Tab1>Tab2"},
        {"children without the state", true, true, "Tab1 50 Tab1>Tab2, Tab2 50 Tab1>Tab2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newScene();
        BaseNode* one = addPage(1, {"Default", "1To2"});
        if (c.secondPage) {
            BaseNode* two = new Item(scene.get(), "Tab2");
            if (c.secondHasPart)
                makeChild(two, "part");
        }
        // Tab1Button gives the press something to reach once Tab1 is hidden, so inputReaches()
        // measures the block.
        addButton(1);
        load(2);
        settleOn(0);

        scene->selectTab(1, false);
        // Drops the start posts, so only the finish posts are compared.
        posts();
        EXPECT_EQ(scene->getActiveTabIndex(), 1);
        EXPECT_TRUE(scene->isSwitching()) << "Tab1 still plays";
        EXPECT_FALSE(inputReaches());
        finish(one);
        EXPECT_FALSE(scene->isSwitching());
        // Tab1 leaves the view when its own state ends.
        EXPECT_FALSE(one->isVisible());
        EXPECT_TRUE(inputReaches());
        EXPECT_EQ(posts(), c.posted);
    }

    // With no page at all the switch ends at once, and the scene itself
    // tells those above it.
    newScene();
    addButton(1);
    // One entry that has a button but no page.
    load(1);
    scene->selectTab(0, true);
    EXPECT_FALSE(scene->isSwitching());
    // With no page to post to, the scene posts the finished event to itself, with both pages null.
    EXPECT_EQ(posts(), "Tabs 50 null>null");
    EXPECT_TRUE(inputReaches());
}

TEST_F(TabSceneTest, HidingButtonsLeavesExactlyTheActiveOneHidden)
{
    addPage(1, {});
    addPage(2, {});
    addPage(3, {});
    ControlNode* buttons[] = {addButton(1), addButton(2), addButton(3)};
    scene->setHideTabButtonOnSelect(true);
    load(3);
    auto hidden = [&] {
        std::string out;
        for (ControlNode* button : buttons)
            out += button->isVisible() ? "+" : "-";
        return out;
    };
    // Each step hides the selected tab's button and shows the rest, and repeating index 1 without
    // force changes nothing. The forced selection of 0 below already hides button 1, so the first
    // step only confirms it.
    const std::pair<s32, const char*> steps[] = {{0, "-++"}, {2, "++-"}, {1, "+-+"}, {1, "+-+"}};
    scene->selectTab(0, true);
    for (const auto& [index, expected] : steps) {
        SCOPED_TRACE(index);
        scene->selectTab(index, false);
        EXPECT_EQ(hidden(), expected);
    }
}

TEST_F(TabSceneTest, AnActivatedTabButtonSelectsItsPageAndGoesOnBubbling)
{
    addPage(1, {});
    addPage(2, {});
    addButton(1);
    ControlNode* second = addButton(2);
    load(2);
    settleOn(0);

    // A click alone does not select. Only a ControlActivatedEvent from a tab button does.
    const auto clicked = makeRef<ControlClickedEvent>(second);
    EXPECT_FALSE(scene->onEvent(clicked.get()));
    EXPECT_EQ(scene->getActiveTabIndex(), 0);
    const auto activated = makeRef<ControlActivatedEvent>(second);
    // The scene selects but returns false, so the event goes on bubbling.
    EXPECT_FALSE(scene->onEvent(activated.get()));
    EXPECT_EQ(scene->getActiveTabIndex(), 1);

    // An activation from something that is not a tab button, here the scene itself, selects
    // nothing.
    const auto other = makeRef<ControlActivatedEvent>(scene.get());
    EXPECT_FALSE(scene->onEvent(other.get()));
    EXPECT_EQ(scene->getActiveTabIndex(), 1);
}

TEST_F(TabSceneTest, InputReachesTheActivePageThenTheButtons)
{
    addPage(1, {});
    BaseNode* two = addPage(2, {});
    addButton(1);
    addButton(2);
    log(makeChild(scene.get(), "Title"));
    log(two->getChildren()[0]);
    load(2);
    // Tab2 is active and Tab1 hidden.
    settleOn(1);

    const auto press = makeRef<MouseLeftDownEvent>(5, 5, 0);
    // No listener handles the press, so routing returns false. The order is the active page, then
    // its button, then the other button; Title, a plain node like "part", hears nothing.
    EXPECT_FALSE(scene->routeToChildren(EventRoute::Broadcast, press.get()));
    // The page's children come first, but "part", a plain node, takes no
    // mouse events.
    EXPECT_EQ(takeLines(), "Tab2 27, Tab2Button 27, Tab1Button 27");

    // Other events go to every child in child order.
    const auto dictionary = makeRef<DictionaryChangedEvent>();
    scene->routeToChildren(EventRoute::Direct, dictionary.get());
    EXPECT_EQ(takeLines(), "Tab1 44, Tab2 44, Tab1Button 44, Tab2Button 44, Title 44");

    // A handled event ends the routing.
    test::EventRecorder taker(true);
    two->addPreListener(&taker);
    // Tab2 takes the press, so the buttons never see it and routing returns true.
    EXPECT_TRUE(scene->routeToChildren(EventRoute::Broadcast, press.get()));
    EXPECT_EQ(takeLines(), "Tab2 27");
    two->removePreListener(&taker);
}

TEST_F(TabSceneTest, DrawsTheActivePageAndButtonOverTheOthers)
{
    for (int i = 1; i <= 3; ++i)
        addPage(i, {});
    // "Middle" sits between the pages and the buttons in child order, and "Last" comes after them.
    new Item(scene.get(), "Middle");
    for (int i = 1; i <= 3; ++i)
        new Item(scene.get(), ("Tab" + std::to_string(i) + "Button").c_str());
    new Item(scene.get(), "Last");
    load(3);
    settleOn(0);
    for (s32 i = 0; i < 3; ++i)
        scene->getTab(i)->setVisible(true);

    // The active page moves to the end of the page group and its button to the end of the buttons,
    // while the other children keep child order. With index 2 active, that is plain child order.
    const std::pair<s32, const char*> cases[] = {
        {0, "Tab2 Tab3 Tab1 Middle Tab2Button Tab3Button Tab1Button Last"},
        {2, "Tab1 Tab2 Tab3 Middle Tab1Button Tab2Button Tab3Button Last"},
    };
    for (const auto& [active, order] : cases) {
        SCOPED_TRACE(active);
        scene->selectTab(active, true);
        // Selecting hides the other pages, so they are shown again before drawing.
        for (s32 i = 0; i < 3; ++i)
            scene->getTab(i)->setVisible(true);
        RenderQueue queue;
        scene->collectRenderItems(queue);
        std::string drawn;
        for (const RenderItem& item : queue)
            drawn.append(drawn.empty() ? "" : " ").append(nameOf(item.node));
        EXPECT_EQ(drawn, order);
    }
}

TEST_F(TabSceneTest, ReadsWritesAndCopiesItsProperties)
{
    addPage(1, {});
    addPage(2, {});
    Properties set;
    set.setInt("TabsCount", 2);
    set.setInt("ActiveTabIndex", 1);
    set.setBool("HideTabButtonOnSelect", true);
    scene->readProperties(set);
    EXPECT_EQ(scene->getTabsCount(), 2);
    EXPECT_EQ(scene->getActiveTabIndex(), 1);
    EXPECT_TRUE(scene->getHideTabButtonOnSelect());

    Properties written;
    scene->writeProperties(written);
    EXPECT_EQ(written.getInt("TabsCount"), 2);
    EXPECT_EQ(written.getInt("ActiveTabIndex"), 1);
    EXPECT_TRUE(written.getBool("HideTabButtonOnSelect"));
    // A scene with default values writes none of the three keys.
    Properties defaults;
    TabSceneNode(ContentKey(), nullptr, nullptr).writeProperties(defaults);
    for (const char* key : {"TabsCount", "ActiveTabIndex", "HideTabButtonOnSelect"})
        EXPECT_LT(defaults.indexOf(string(key)), 0) << key;

    // A copy finds its own pages.
    const RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(scene->clone(nullptr, nullptr));
    auto* tabs = static_cast<TabSceneNode*>(copy.get());
    EXPECT_EQ(tabs->getActiveTabIndex(), 1);
    ASSERT_EQ(tabs->getTabEntryCount(), 2u);
    // The copy's entries point at its own children, not at the original's pages.
    EXPECT_EQ(tabs->getTab(1)->getParent(), tabs);

    // Through the table, the index selects.
    scene->onLoaded();
    // Unlike readProperties, setting ActiveTabIndex through setProperty selects at once, after
    // onLoaded, so the old index 1 becomes the previous one.
    ASSERT_TRUE(scene->setProperty(string("ActiveTabIndex"), makeRef<CPropertyDataInt>(0)));
    EXPECT_EQ(scene->getActiveTabIndex(), 0);
    EXPECT_EQ(scene->getPreviousTabIndex(), 1);
}

} // namespace
} // namespace qe
