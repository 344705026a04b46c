/*
 * Exercises BaseNode's named states: how setState and setStateOnChildren start, restart, replace
 * and fall back between them, and how their ends are reported up the node tree. Each test builds a
 * three-level Family whose EventRecorders log what each level hears as lines of a number, the
 * node's name and the state's name, so the expected vectors pin both content and order. FakeState
 * counters for starts, stops and clones, and the scheduler it was last started with, show what the
 * node did to each state. attach() gives the tree a scene manager and scene, which tests need when
 * a state must keep running until finish() is called.
 */
#include "engine/scene/nodes/BaseNode.h"

#include "engine/core/events/Scheduler.h"
#include "tests/support/FakeState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::addFakeState;
using test::EventRecorder;
using test::FakeState;
using test::makeChild;
using Lines = std::vector<std::string>;

// grand -> parent -> node, with a recorder on each of them.
struct Family
{
    Family()
    {
        // grand is the only node held by a RefPtr; makeChild hands back raw pointers that stay
        // valid only while grand keeps the tree alive.
        grand = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
        grand->setName(NameId("grand"));
        parent = makeChild(grand.get(), "parent");
        node = makeChild(parent, "node");
        // Pre-listeners let each level log events before its own handling runs.
        grand->addPreListener(&grandSeen);
        parent->addPreListener(&parentSeen);
        node->addPreListener(&nodeSeen);
    }

    // States only run in a scene that has a scheduler.
    void attach()
    {
        // The scheduler goes on the manager before setSceneManager, because default states start
        // inside that call and take the scheduler from there.
        manager.sceneScheduler = &scheduler;
        // Set on the root, the scene reaches node as well; calling attach twice restarts default
        // states.
        grand->setSceneManager(&manager, test::fakeScene());
    }

    // Declared first: the nodes refer to them until they die.
    EventRecorder grandSeen;
    EventRecorder parentSeen;
    EventRecorder nodeSeen;
    // scheduler and manager also precede grand, so they are destroyed after the tree that points
    // at them.
    Scheduler scheduler;
    test::RecordingSceneManager manager;
    RefPtr<BaseNode> grand;
    BaseNode* parent = nullptr;
    BaseNode* node = nullptr;
};

// Chain FocusDisable to NormalDisable to Normal; an empty NameId ends the walk.
NameId fallbackForTest(NameId name)
{
    if (name == NameId("FocusDisable"))
        return NameId("NormalDisable");
    if (name == NameId("NormalDisable"))
        return NameId("Normal");
    return NameId();
}

TEST(NodeStates, MissingStateIsReportedFinishedAtOnceAndTheRunningOneKeepsRunning)
{
    Family f;
    FakeState* run = addFakeState(*f.node, "Run");
    f.node->setState(NameId("Run"), nullptr, NameId());
    ASSERT_EQ(f.node->getCurrentState(), run);
    // Drops whatever starting Run logged, so only the missing state's lines are compared.
    f.parentSeen.lines.clear();

    f.node->setState(NameId("Missing"), nullptr, NameId());
    EXPECT_EQ(f.node->getCurrentState(), run);
    EXPECT_EQ(run->stopCount, 0);
    // The missing name is reported at once with both lines, while Run is neither stopped nor
    // replaced.
    EXPECT_EQ(f.parentSeen.lines, (Lines{"78 node Missing", "80 node Missing"}));
    // Direct: the grandparent hears nothing.
    EXPECT_TRUE(f.grandSeen.lines.empty());

    f.node->setBubbleAnimStateEvents(true);
    // The third argument replaces the reported name, so ancestors hear "Asked", not "Missing".
    f.node->setState(NameId("Missing"), nullptr, NameId("Asked"));
    EXPECT_EQ(f.grandSeen.lines, (Lines{"78 node Asked", "80 node Asked"}));
}

TEST(NodeStates, EmptyNameDoesNothing)
{
    Family f;
    f.node->setState(NameId(), nullptr, NameId());
    // Unlike a missing name, an empty one produces no report at all.
    EXPECT_TRUE(f.parentSeen.lines.empty());
}

TEST(NodeStates, SettingTheRunningStateRestartsIt)
{
    Family f;
    f.attach();
    FakeState* run = addFakeState(*f.node, "Run");
    f.node->setState(NameId("Run"), nullptr, NameId());
    EXPECT_EQ(run->lastScheduler, &f.scheduler);
    EXPECT_TRUE(run->running);
    // Same name again: Run is stopped without jumping to the end, then started a second time.
    f.node->setState(NameId("Run"), nullptr, NameId());
    EXPECT_EQ(run->stopCount, 1);
    EXPECT_FALSE(run->lastJumpToEnd);
    EXPECT_EQ(run->startCount, 2);
    EXPECT_EQ(f.node->getCurrentState(), run);
}

TEST(NodeStates, FallbackChainStartsAStandInUnderTheAskedName)
{
    Family f;
    FakeState* normal = addFakeState(*f.node, "Normal");
    // Neither FocusDisable nor NormalDisable exists, so the walk goes two steps to Normal, which
    // starts under the asked-for name.
    f.node->setState(NameId("FocusDisable"), &fallbackForTest, NameId());
    EXPECT_EQ(f.node->getCurrentState(), normal);
    EXPECT_EQ(normal->startedName, NameId("FocusDisable"));

    // A name without fallback is reported under the asked-for name.
    f.node->setState(NameId("Pressed"), &fallbackForTest, NameId());
    EXPECT_EQ(f.parentSeen.lines, (Lines{"78 node Pressed", "80 node Pressed"}));
}

TEST(NodeStates, StateOnChildrenWithoutChildrenFinishesAtOnce)
{
    Family f;
    // No children to wait for, so the node's own recorder gets the start and end lines back to
    // back.
    f.node->setStateOnChildren(NameId("Show"), nullptr, 1);
    EXPECT_EQ(f.nodeSeen.lines, (Lines{"82 node Show", "84 node Show"}));
    // Given to the node's own onEvent only.
    EXPECT_TRUE(f.parentSeen.lines.empty());
}

TEST(NodeStates, ChildrenFinishedFollowsTheLastChildsReport)
{
    Family f;
    makeChild(f.node, "c1");
    makeChild(f.node, "c2");
    makeChild(f.node, "c3");
    // Without attach and without states, each child reports its missing state at once; once c3
    // reports, the node logs the children's end.
    f.node->setStateOnChildren(NameId("Show"), nullptr, 1);
    EXPECT_EQ(f.nodeSeen.lines, (Lines{"82 node Show", "78 c1 Show", "80 c1 Show", "78 c2 Show", "80 c2 Show",
                                       "78 c3 Show", "80 c3 Show", "84 node Show"}));
    // ChildrenStateFinishedEvent went unhandled, so the parent heard of it.
    EXPECT_EQ(f.parentSeen.lines, (Lines{"84 node Show"}));
}

TEST(NodeStates, ChildrenFinishedWaitsForRunningStates)
{
    Family f;
    f.attach();
    BaseNode* c1 = makeChild(f.node, "c1");
    BaseNode* c2 = makeChild(f.node, "c2");
    FakeState* s1 = addFakeState(*c1, "Show");
    FakeState* s2 = addFakeState(*c2, "Show");
    // Two running children, so the end waits for two reports.
    f.node->setStateOnChildren(NameId("Show"), nullptr, 1);
    EXPECT_TRUE(s1->running);
    EXPECT_TRUE(s2->running);
    EXPECT_EQ(f.nodeSeen.lines, (Lines{"82 node Show"}));

    // Out of order on purpose: c2's report leaves one outstanding.
    s2->finish();
    EXPECT_EQ(f.nodeSeen.lines, (Lines{"82 node Show", "80 c2 Show"}));
    s1->finish();
    EXPECT_EQ(f.nodeSeen.lines, (Lines{"82 node Show", "80 c2 Show", "80 c1 Show", "84 node Show"}));

    // The counter stays at 0: a late report changes nothing.
    s1->finish();
    EXPECT_EQ(f.nodeSeen.lines.back(), "80 c1 Show");
}

TEST(NodeStates, BubblingSendsTheChildrensEndBeyondTheParent)
{
    Family f;
    makeChild(f.node, "c1");
    // With bubbling the children's end goes past parent up to grand.
    f.node->setBubbleAnimStateEvents(true);
    f.node->setStateOnChildren(NameId("Show"), nullptr, 1);
    EXPECT_EQ(f.parentSeen.lines, (Lines{"84 node Show"}));
    EXPECT_EQ(f.grandSeen.lines, (Lines{"84 node Show"}));
}

TEST(NodeStates, StateOnChildrenDepth)
{
    struct Case
    {
        s32 depth;
        s32 childStarts;
        s32 grandchildStarts;
        s32 deepestStarts;
    };
    // Depth 1 reaches only child, 2 adds grandchild, 3 reaches all; 0 and -1 reach all three
    // levels here, while -2 acts like 1.
    const Case cases[] = {
        {1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}, {0, 1, 1, 1}, {-1, 1, 1, 1}, {-2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Family f;
        BaseNode* child = makeChild(f.node, "child");
        BaseNode* grandchild = makeChild(child, "grandchild");
        BaseNode* deepest = makeChild(grandchild, "deepest");
        FakeState* a = addFakeState(*child, "S");
        FakeState* b = addFakeState(*grandchild, "S");
        FakeState* d = addFakeState(*deepest, "S");
        f.node->setStateOnChildren(NameId("S"), nullptr, c.depth);
        EXPECT_EQ(a->startCount, c.childStarts);
        EXPECT_EQ(b->startCount, c.grandchildStarts);
        EXPECT_EQ(d->startCount, c.deepestStarts);
    }
}

TEST(NodeStates, AStateEndingByItselfGoesOnToItsNextState)
{
    Family f;
    f.attach();
    // The third argument names the state to go on to when Intro ends by itself.
    FakeState* intro = addFakeState(*f.node, "Intro", "Idle");
    FakeState* idle = addFakeState(*f.node, "Idle");
    f.node->setState(NameId("Intro"), nullptr, NameId());
    intro->finish();
    EXPECT_EQ(f.parentSeen.lines, (Lines{"80 node Intro"}));
    EXPECT_EQ(f.node->getCurrentState(), idle);
    EXPECT_EQ(idle->startCount, 1);
}

TEST(NodeStates, AStoppedStateDoesNotGoOnToItsNextState)
{
    Family f;
    f.attach();
    FakeState* intro = addFakeState(*f.node, "Intro", "Idle");
    FakeState* idle = addFakeState(*f.node, "Idle");
    FakeState* other = addFakeState(*f.node, "Other");
    f.node->setState(NameId("Intro"), nullptr, NameId());
    // Switching to Other stops Intro; the parent still hears Intro's end, yet Idle is not started.
    f.node->setState(NameId("Other"), nullptr, NameId());
    EXPECT_EQ(intro->stopCount, 1);
    EXPECT_EQ(f.parentSeen.lines, (Lines{"80 node Intro"}));
    EXPECT_EQ(idle->startCount, 0);
    EXPECT_EQ(f.node->getCurrentState(), other);
}

TEST(NodeStates, AParentThatHandlesTheEndKeepsTheNextStateFromStarting)
{
    Family f;
    f.attach();
    // The parent handles id 80, which keeps the node on Intro instead of moving to Idle.
    f.parentSeen.handles = true;
    f.parentSeen.handledId = 80;
    FakeState* intro = addFakeState(*f.node, "Intro", "Idle");
    FakeState* idle = addFakeState(*f.node, "Idle");
    f.node->setState(NameId("Intro"), nullptr, NameId());
    intro->finish();
    EXPECT_EQ(idle->startCount, 0);
    EXPECT_EQ(f.node->getCurrentState(), intro);
}

TEST(NodeStates, ReportsOfOtherStatesAreIgnored)
{
    Family f;
    f.attach();
    FakeState* intro = addFakeState(*f.node, "Intro", "Idle");
    FakeState* idle = addFakeState(*f.node, "Idle");
    // Not current: its end is not the node's business.
    intro->finish();
    EXPECT_TRUE(f.parentSeen.lines.empty());
    EXPECT_EQ(idle->startCount, 0);
}

TEST(NodeStates, BubblingStateEndsReachTheAncestorsToo)
{
    Family f;
    f.attach();
    f.node->setBubbleAnimStateEvents(true);
    FakeState* intro = addFakeState(*f.node, "Intro");
    f.node->setState(NameId("Intro"), nullptr, NameId());
    intro->finish();
    EXPECT_EQ(f.parentSeen.lines, (Lines{"80 node Intro"}));
    EXPECT_EQ(f.grandSeen.lines, (Lines{"80 node Intro"}));
}

// Drops a child as soon as it reports the end of a state.
class DroppingParent : public BaseNode
{
public:
    DroppingParent() : BaseNode(ContentKey(), nullptr, nullptr) {}

    // Removes the reporting child from inside the event; returning false leaves the event
    // unhandled.
    bool onChildStateFinished(NodeStateFinishedEvent* event) override
    {
        removeChild(event->node);
        return false;
    }
};

TEST(NodeStates, ANodeDroppedByItsParentDoesNotStartItsNextState)
{
    // One log shared by both states records each start in order, so a start of Idle would show up.
    Lines log;
    Scheduler scheduler;
    test::RecordingSceneManager manager;
    manager.sceneScheduler = &scheduler;
    // A custom parent class is needed to override onChildStateFinished, so Family is not used
    // here.
    auto parent = makeRef<DroppingParent>();
    parent->setSceneManager(&manager, test::fakeScene());
    BaseNode* node = makeChild(parent.get(), "node");
    FakeState* intro = addFakeState(*node, "Intro", "Idle", &log);
    addFakeState(*node, "Idle", "", &log);
    node->setState(NameId("Intro"), nullptr, NameId());
    // The finish reaches the parent, which drops the node; the node dies at
    // the end of its handler without starting "Idle".
    intro->finish();
    EXPECT_EQ(log, (Lines{"start Intro"}));
    EXPECT_TRUE(parent->getChildren().empty());
}

TEST(NodeStates, EnteringASceneStartsTheDefaultStateEachTime)
{
    Family f;
    FakeState* shown = addFakeState(*f.node, "Shown");
    f.node->setDefaultState(NameId("Shown"));
    // A manager without a scene starts nothing.
    f.grand->setSceneManager(&f.manager, nullptr);
    EXPECT_EQ(shown->startCount, 0); // no scene, no start

    f.attach();
    EXPECT_EQ(shown->startCount, 1);
    EXPECT_EQ(shown->lastScheduler, &f.scheduler);
    EXPECT_EQ(f.node->getScene(), test::fakeScene());
    EXPECT_EQ(f.node->getSceneScheduler(), &f.scheduler);

    // Entering the scene again stops the running default state and starts it anew.
    f.attach();
    EXPECT_EQ(shown->startCount, 2);
    EXPECT_EQ(shown->stopCount, 1);
}

TEST(NodeStates, StateBookkeeping)
{
    Family f;
    Lines log;
    // Interned in this order, so their ids ascend in this order.
    FakeState* second = addFakeState(*f.node, "BookkeepingSecond", "", &log);
    FakeState* first = addFakeState(*f.node, "BookkeepingFirst", "", &log);
    EXPECT_EQ(second->getNode(), f.node);
    // The node holds the only reference once the helper has added the state.
    EXPECT_EQ(second->getReferenceCount(), 1);
    EXPECT_EQ(f.node->findState(NameId("BookkeepingFirst")), first);
    EXPECT_EQ(f.node->findState(NameId("Nope")), nullptr);

    // A second state of a taken name is not taken.
    auto* duplicate = new FakeState(NameId("BookkeepingFirst"));
    // Rejected: the node neither binds the duplicate nor takes a reference, so the test releases
    // it itself.
    f.node->addState(duplicate);
    EXPECT_EQ(f.node->findState(NameId("BookkeepingFirst")), first);
    EXPECT_EQ(duplicate->getReferenceCount(), 1);
    EXPECT_EQ(duplicate->getNode(), nullptr);
    duplicate->release();
    // A null state is accepted and ignored.
    f.node->addState(nullptr);

    // Stops every state, including ones never started, and passes jumpToEnd through.
    f.node->stopAllStates(true);
    EXPECT_EQ(log, (Lines{"stop BookkeepingSecond", "stop BookkeepingFirst"}));
    EXPECT_TRUE(first->lastJumpToEnd);

    f.node->setState(NameId("BookkeepingFirst"), nullptr, NameId());
    f.node->stopState(NameId("BookkeepingFirst"), false);
    EXPECT_EQ(f.node->getCurrentState(), first); // stopState leaves it current
    // An unknown name is passed through without effect.
    f.node->stopState(NameId("Nope"), false);

    log.clear();
    // Drops states without stopping them and clears the current one.
    f.node->removeAllStates();
    EXPECT_TRUE(log.empty()); // nothing stopped
    EXPECT_EQ(f.node->getCurrentState(), nullptr);
    EXPECT_TRUE(f.node->getStates().empty());
}

TEST(NodeStates, StopChildrenStatesStopsAndClearsEachChildsState)
{
    Family f;
    BaseNode* a = makeChild(f.node, "a");
    BaseNode* b = makeChild(f.node, "b");
    FakeState* sa = addFakeState(*a, "S");
    addFakeState(*b, "S");
    a->setState(NameId("S"), nullptr, NameId());
    // b had no running state, yet its current state is cleared all the same.
    f.node->stopChildrenStates(true);
    EXPECT_EQ(sa->stopCount, 1);
    EXPECT_TRUE(sa->lastJumpToEnd);
    EXPECT_EQ(a->getCurrentState(), nullptr);
    EXPECT_EQ(b->getCurrentState(), nullptr);
}

TEST(NodeStates, StartDefaultStateStopsTheCurrentOne)
{
    Family f;
    FakeState* busy = addFakeState(*f.node, "Busy");
    FakeState* home = addFakeState(*f.node, "Home");
    // No default set, so nothing starts.
    f.node->startDefaultState(); // none set
    EXPECT_EQ(home->startCount, 0);
    f.node->setState(NameId("Busy"), nullptr, NameId());
    f.node->setDefaultState(NameId("Home"));
    f.node->startDefaultState();
    EXPECT_EQ(busy->stopCount, 1);
    EXPECT_EQ(f.node->getCurrentState(), home);
}

TEST(NodeStates, ClonedStatesKeepTheTargetsOwnStateOfTheSameName)
{
    Family f;
    FakeState* own = addFakeState(*f.node, "S");
    auto source = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
    FakeState* theirs = addFakeState(*source, "S");
    addFakeState(*source, "T");
    // The source's S is still cloned once, but the target keeps its own S; T is cloned and bound
    // to the target.
    BaseNode::cloneChildrenAndStates(source.get(), f.node);
    EXPECT_EQ(f.node->findState(NameId("S")), own);
    EXPECT_EQ(theirs->cloneCount, 1);
    ASSERT_NE(f.node->findState(NameId("T")), nullptr);
    EXPECT_EQ(f.node->findState(NameId("T"))->getNode(), f.node);
}

} // namespace
} // namespace qe
