/*
 * Drives a SceneManager's scene navigation through its public calls. The results are read from the
 * manager's children, from fake navigation states, from a recording event source, and from a log
 * of the events that reach each scene. Each fixture scene has one child, "part", that carries the
 * four navigation states as FakeStates; these keep running until a test calls finish(), and
 * finishing one is what lets the manager end that side of a transition. Some notices are queued
 * and reach scenes only when drain() runs the manager, so tests finish states, drain, and then
 * read the log. Derived fixtures set up either a settled stack of three scenes, or a template
 * collection with a settled owner for message boxes.
 */
#include "engine/scene/manager/SceneManager.h"

#include "engine/core/events/DeviceEvents.h"
#include "engine/scene/events/SceneEvents.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "tests/support/FakeMessageBox.h"
#include "tests/support/FakeState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingEventSource.h"
#include "tests/support/RecordingReceivers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::addFakeState;
using test::childNames;
using test::FakeMessageBox;
using test::FakeState;
using test::makeChild;
using test::RecordingEventSource;

// Each scene's part gets one FakeState per name. A navigation starts the one it needs.
const char* const kNavigationStates[] = {"NavTo", "NavFrom", "NavBackTo", "NavBackFrom"};

std::string nameOf(const BaseNode* node)
{
    // "-" marks a missing node, such as the absent side of a switch ("->A").
    return node ? node->getName().getName().c_str() : "-";
}

// Writes the navigation events that reach a scene's onEvent: "A 45 B>C" for
// a transition from B to C ("A 45 B>C back" for a close), "A 48 1" for a
// closed message box whose button 1 was pressed.
class NavigationLog : public IEventListener
{
public:
    NavigationLog(std::vector<std::string>* lines, std::string scene) : m_lines(lines), m_scene(std::move(scene)) {}

    bool onEvent(Event* event) override
    {
        // The line starts with the scene name and the event's numeric type id. These ids are the
        // numbers the tests compare against.
        std::string line = m_scene + " " + std::to_string(event->getTypeId());
        if (event->isKindOf(NodeEventId::SceneTransition)) {
            const auto* transition = static_cast<const SceneTransitionEvent*>(event);
            line.append(" ").append(nameOf(transition->from)).append(">").append(nameOf(transition->to));
            if (!transition->forward)
                line += " back";
        } else if (const auto* closed = eventCast<MessageBoxClosedEvent>(event)) {
            line.append(" ").append(std::to_string(closed->buttonIndex));
        } else {
            // Events of any other kind are not logged.
            return false;
        }
        m_lines->push_back(line);
        // Returning false lets the event go on to the scene's other listeners.
        return false;
    }

private:
    std::vector<std::string>* m_lines;
    std::string m_scene;
};

// A manager over a recording event source, and scenes whose one child
// ("part") has the four navigation states, each playing until finish().
class SceneManagerTest : public testing::Test
{
protected:
    // takesInput reports only MouseLeftDown as handled. inputReachesAScene is therefore true only
    // once a press reaches a scene that takesInput listens on.
    SceneManagerTest() { takesInput.handledId = EventId::MouseLeftDown; }

    // A scene named name, logged into events.
    SceneNode* makeScene(const char* name)
    {
        auto scene = makeRef<SceneNode>(ContentKey(), nullptr, nullptr);
        scene->setName(NameId(name));
        BaseNode* part = makeChild(scene.get(), "part");
        for (const char* state : kNavigationStates)
            addFakeState(*part, state);
        logs.emplace_back(&events, name);
        // logs is a deque, so appending a later log leaves this registered listener's address
        // valid.
        scene->addPreListener(&logs.back());
        // Keeping a reference here keeps scenes alive after the manager drops them, so tests can
        // still inspect them.
        scenes.push_back(scene);
        return scene.get();
    }

    // Relies on "part" being the first child added in makeScene.
    static BaseNode* partOf(SceneNode* scene) { return scene->getChildren()[0]; }

    // The navigation state the scene's part plays, or "-".
    static std::string playing(SceneNode* scene)
    {
        auto* state = static_cast<FakeState*>(partOf(scene)->getCurrentState());
        // "-" also covers a current state that has already finished.
        return state && state->running ? state->getName().getName().c_str() : "-";
    }

    // Ends the navigation state that the scene's part is playing.
    static void finish(SceneNode* scene)
    {
        auto* state = static_cast<FakeState*>(partOf(scene)->getCurrentState());
        // A failed assertion returns only from this helper, and the test goes on.
        ASSERT_TRUE(state && state->running) << nameOf(scene);
        state->finish();
    }

    // Delivers the queued events as the manager's task does.
    void drain() { manager->run(0); }

    // Whether a mouse press given to the manager as the device gives it
    // reaches a scene (each scene takes every mouse event that reaches it).
    bool inputReachesAScene()
    {
        const auto press = makeRef<MouseLeftDownEvent>(5, 5, 0);
        return manager->dispatch(EventRoute::Broadcast, press.get());
    }

    // Shown and settled over below (null: over nothing).
    void showSettled(SceneNode* below, SceneNode* scene)
    {
        // Finishes the new scene's side and then the covered one's, then drains so that queued
        // notices are delivered and pending removals are done.
        ASSERT_TRUE(manager->showScene(below, scene, NameId(), NameId(), false));
        finish(scene);
        if (below)
            finish(below);
        drain();
    }

    std::string takeEvents()
    {
        std::string joined;
        for (const std::string& line : events)
            joined += (joined.empty() ? "" : ", ") + line;
        events.clear();
        return joined;
    }

    // Declared first: the scenes and the manager refer to them.
    std::vector<std::string> events;
    std::deque<NavigationLog> logs;
    // Takes the mouse presses that reach a scene it listens to.
    test::EventRecorder takesInput{true};
    RecordingEventSource source;
    // Built with the recording source, so each scene scheduler the manager creates is registered
    // there with its priority.
    RefPtr<SceneManager> manager = makeRef<SceneManager>(ContentKey(), nullptr, nullptr, &source);
    std::vector<RefPtr<SceneNode>> scenes;
};

TEST_F(SceneManagerTest, ANewManagerIsAnEmptyNodeOfItsOwnClass)
{
    EXPECT_EQ(manager->getNodeTypeId(), 24u);
    EXPECT_TRUE(manager->isKindOf(24));
    EXPECT_TRUE(manager->isKindOf(0));
    EXPECT_FALSE(manager->isKindOf(7));
    EXPECT_EQ(manager->getClassName(), stringw(u"SceneManager"));
    const u32 input = EventCategory::Keyboard | EventCategory::Mouse | EventCategory::Node;
    // Only these three bits are checked; the mask may hold others.
    EXPECT_EQ(manager->getCategoryMask() & input, input);
    EXPECT_EQ(manager->getPeriod(), 0u);
    EXPECT_FALSE(manager->isSortByDepth());
    EXPECT_EQ(manager->getInputScene(), nullptr);
    EXPECT_EQ(manager->getTemplateCollection(), nullptr);

    // A clone has the manager's values but none of its scenes.
    manager->setName(NameId("main"));
    ASSERT_TRUE(manager->switchScene(makeScene("A")));
    // The clone takes the name and event source but none of the switched-in scenes. Its returned
    // reference belongs to the test, hence the release below.
    BaseNode* copy = manager->clone(nullptr, nullptr);
    EXPECT_EQ(copy->getNodeTypeId(), 24u);
    EXPECT_EQ(nameOf(copy), "main");
    EXPECT_TRUE(copy->getChildren().empty());
    EXPECT_EQ(static_cast<SceneManager*>(copy)->getEventSource(), &source);
    copy->release();
}

TEST_F(SceneManagerTest, ASwitchedSceneRunsOnItsOwnSchedulerAndSettlesWhenNavToHasPlayed)
{
    SceneNode* a = makeScene("A");
    a->addPreListener(&takesInput);
    ASSERT_TRUE(manager->switchScene(a));

    EXPECT_EQ(childNames(*manager), "A");
    EXPECT_EQ(a->getSceneManager(), manager.get());
    Scheduler* scheduler = a->getOwnSceneScheduler();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(manager->getSceneScheduler(a), scheduler);
    EXPECT_EQ(source.priorityOf(scheduler), SceneManager::kSceneSchedulerPriority);
    EXPECT_EQ(static_cast<FakeState*>(partOf(a)->getCurrentState())->lastScheduler, scheduler);
    // Both of these notices reach A at once, with no scene on the "from" side.
    EXPECT_EQ(takeEvents(), "A 45 ->A, A 47 ->A");

    // Navigating: input is held back and the scene has no focus.
    EXPECT_EQ(playing(a), "NavTo");
    EXPECT_EQ(manager->getInputScene(), a);
    EXPECT_TRUE(manager->isInTransition(a));
    // While A is navigating, the manager holds the press back, so takesInput never sees it.
    EXPECT_FALSE(inputReachesAScene());
    EXPECT_FALSE(a->isFocused());

    finish(a);
    // Finishing NavTo ends the transition and focuses A immediately. The third notice waits in the
    // queue until the drain.
    EXPECT_FALSE(manager->isInTransition(a));
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(takeEvents(), "");
    drain();
    EXPECT_EQ(takeEvents(), "A 46 ->A");
    EXPECT_TRUE(inputReachesAScene());
}

TEST_F(SceneManagerTest, ASwitchDropsTheOtherScenesAtTheNextDrain)
{
    SceneNode* a = makeScene("A");
    SceneNode* b = makeScene("B");
    showSettled(nullptr, a);
    Scheduler* aScheduler = a->getOwnSceneScheduler();
    takeEvents();

    ASSERT_TRUE(manager->switchScene(b, NameId("NavBackTo")));
    // A leaves toward no scene and B enters. All four notices arrive before any drain.
    EXPECT_EQ(takeEvents(), "A 45 A>-, A 47 A>-, B 45 ->B, B 47 ->B");
    EXPECT_EQ(playing(b), "NavBackTo");
    // A has left but stays until the queue is drained.
    EXPECT_EQ(childNames(*manager), "A B");
    EXPECT_EQ(manager->getPendingRemovals().size(), 1u);
    // A stays a child, and its scheduler stays registered, until the queue is drained.
    EXPECT_TRUE(source.isReceiver(aScheduler));

    drain();
    EXPECT_EQ(childNames(*manager), "B");
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getOwnSceneScheduler(), nullptr);
    EXPECT_FALSE(source.isReceiver(aScheduler));
    EXPECT_TRUE(manager->getPendingRemovals().empty());

    // Switching to nothing: no input scene now, no scene after the drain.
    ASSERT_TRUE(manager->switchScene(nullptr));
    // Switching to no scene starts no transition; it only clears the input scene.
    EXPECT_EQ(manager->getInputScene(), nullptr);
    EXPECT_TRUE(manager->getTransitions().empty());
    EXPECT_EQ(childNames(*manager), "B");
    drain();
    EXPECT_TRUE(manager->getChildren().empty());
    EXPECT_TRUE(source.receivers.empty());
}

TEST_F(SceneManagerTest, ASwitchToTheSettledCurrentSceneKeepsIt)
{
    SceneNode* a = makeScene("A");
    showSettled(nullptr, a);
    ASSERT_TRUE(manager->switchScene(a));
    // A switch to the current scene still plays NavTo, which has to be finished.
    finish(a);
    drain();
    EXPECT_EQ(childNames(*manager), "A");
    // A is kept, and no second scheduler is registered for it.
    EXPECT_EQ(source.receivers.size(), 1u);
    EXPECT_EQ(source.receivers[0].listener, a->getOwnSceneScheduler());
}

TEST_F(SceneManagerTest, ASceneStillNavigatingIsRefused)
{
    SceneNode* a = makeScene("A");
    SceneNode* b = makeScene("B");
    ASSERT_TRUE(manager->switchScene(a));
    takeEvents();

    EXPECT_FALSE(manager->switchScene(a));
    EXPECT_FALSE(manager->showScene(b, a, NameId(), NameId(), false));
    // Each call involves A while its NavTo is still playing: a switch to A, a show over A, and a
    // show of nothing over A.
    EXPECT_FALSE(manager->showScene(a, nullptr, NameId(), NameId(), false));
    EXPECT_EQ(childNames(*manager), "A");
    EXPECT_TRUE(manager->getPendingRemovals().empty());
    EXPECT_EQ(takeEvents(), "");
}

TEST_F(SceneManagerTest, ShowingOverAnotherScenePlaysBothSidesInEitherOrder)
{
    struct Case
    {
        const char* name;
        bool toFirst;
        bool keepPreviousVisible;
    };
    const Case cases[] = {
        {"shown scene first", true, false},
        {"covered scene first", false, false},
        {"kept visible", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's scenes. The scenes vector still holds them, so their pointers
        // stay usable.
        manager->switchScene(nullptr);
        drain();
        SceneNode* below = makeScene("Below");
        SceneNode* a = makeScene("A");
        SceneNode* b = makeScene("B");
        b->addPreListener(&takesInput);
        showSettled(nullptr, below);
        showSettled(below, a);
        // Shown again, to see that covering a scene covers those below it.
        below->setVisible(true);
        // showSettled(below, a) left Below hidden and paused. Showing and running it again checks
        // that covering A also covers the scenes beneath it.
        below->getOwnSceneScheduler()->setRunning(true);
        takeEvents();

        ASSERT_TRUE(manager->showScene(a, b, NameId(), NameId(), c.keepPreviousVisible));
        // The covered and the shown scene both get the same pair of notices, each naming A as from
        // and B as to.
        EXPECT_EQ(takeEvents(), "A 45 A>B, A 47 A>B, B 45 A>B, B 47 A>B");
        EXPECT_EQ(childNames(*manager), "Below A B");
        EXPECT_EQ(b->getPreviousScene(), a);
        EXPECT_EQ(manager->getInputScene(), b);
        EXPECT_EQ(playing(a), "NavFrom");
        EXPECT_EQ(playing(b), "NavTo");
        EXPECT_EQ(manager->getTransitions().size(), 2u);

        if (c.toFirst) {
            finish(b);
            EXPECT_TRUE(b->isFocused());
            EXPECT_TRUE(a->isVisible());
            drain();
            EXPECT_EQ(takeEvents(), "B 46 A>B");
            // B's side has ended, but input stays held until A's NavFrom has played as well.
            EXPECT_FALSE(inputReachesAScene()); // B is still named by A's side
            finish(a);
        } else {
            finish(a);
            EXPECT_FALSE(b->isFocused());
            drain();
            EXPECT_EQ(takeEvents(), "A 46 A>B");
            EXPECT_FALSE(inputReachesAScene());
            finish(b);
        }
        drain();
        takeEvents();
        EXPECT_TRUE(manager->getTransitions().empty());
        EXPECT_TRUE(inputReachesAScene());
        EXPECT_TRUE(b->isVisible());
        // The covered scenes are hidden and paused, unless kept visible.
        for (SceneNode* covered : {a, below}) {
            SCOPED_TRACE(nameOf(covered));
            // With keepPreviousVisible, the covered scenes stay visible and keep their schedulers
            // running. Otherwise both are hidden and paused.
            EXPECT_EQ(covered->isVisible(), c.keepPreviousVisible);
            EXPECT_EQ(covered->getOwnSceneScheduler()->isRunning(), c.keepPreviousVisible);
        }
        EXPECT_TRUE(b->getOwnSceneScheduler()->isRunning());
    }
}

TEST_F(SceneManagerTest, ShowingOverNothingAddsTheSceneLastAndKeepsTheInputScene)
{
    SceneNode* a = makeScene("A");
    SceneNode* b = makeScene("B");
    showSettled(nullptr, a);
    // Showing over nothing does not choose an input scene; the switch below makes A the input
    // scene.
    EXPECT_EQ(manager->getInputScene(), nullptr);
    ASSERT_TRUE(manager->switchScene(a));
    finish(a);
    takeEvents();

    ASSERT_TRUE(manager->showScene(nullptr, b, NameId(), NameId(), false));
    EXPECT_EQ(takeEvents(), "B 45 ->B, B 47 ->B");
    EXPECT_EQ(childNames(*manager), "A B");
    EXPECT_EQ(manager->getInputScene(), a);
    // Only B's side is in transition, since nothing is covered.
    EXPECT_EQ(manager->getTransitions().size(), 1u);
    finish(b);
    // A is not hidden, because B was shown over nothing.
    EXPECT_TRUE(a->isVisible());

    // Shown over a scene that is under nothing, a scene goes under the manager.
    SceneNode* loose = makeScene("Loose");
    SceneNode* c = makeScene("C");
    // Loose is not one of the manager's children. C is still added under the manager, and Loose is
    // recorded as C's previous scene without being added itself.
    ASSERT_TRUE(manager->showScene(loose, c, NameId(), NameId(), false));
    EXPECT_EQ(c->getParent(), manager.get());
    EXPECT_EQ(childNames(*manager), "A B C");
    EXPECT_EQ(c->getPreviousScene(), loose);
}

TEST_F(SceneManagerTest, ShowingFromANavigatingSceneCutsItsNavigationShort)
{
    SceneNode* a = makeScene("A");
    SceneNode* b = makeScene("B");
    SceneNode* c = makeScene("C");
    showSettled(nullptr, a);
    ASSERT_TRUE(manager->showScene(a, b, NameId(), NameId(), false));

    // B is still being shown over A when it shows C: both sides stop at once.
    ASSERT_TRUE(manager->showScene(b, c, NameId(), NameId(), false));
    // A's NavFrom stops at once, and A is hidden and no longer counted as in transition. The two
    // remaining transitions are B's NavFrom and C's NavTo.
    EXPECT_EQ(playing(a), "-");
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(playing(b), "NavFrom");
    EXPECT_EQ(playing(c), "NavTo");
    EXPECT_EQ(manager->getTransitions().size(), 2u);
    EXPECT_FALSE(manager->isInTransition(a));
}

TEST_F(SceneManagerTest, ShowingASceneOverItselfOrOverOneAboveItIsRefused)
{
    SceneNode* a = makeScene("A");
    SceneNode* b = makeScene("B");
    showSettled(nullptr, a);
    showSettled(a, b);

    EXPECT_FALSE(manager->showScene(b, b, NameId(), NameId(), false));
    // A lies below B, so showing A over B is refused, and A keeps no previous scene.
    EXPECT_FALSE(manager->showScene(b, a, NameId(), NameId(), false));
    EXPECT_EQ(a->getPreviousScene(), nullptr);
    EXPECT_TRUE(manager->getTransitions().empty());
}

// C shown over B over A, all settled.
class CloseScenesTest : public SceneManagerTest
{
protected:
    // The settled stack is A at the bottom, then B, then C, with C's previous scene B and B's
    // previous scene A.
    CloseScenesTest()
    {
        a = makeScene("A");
        b = makeScene("B");
        c = makeScene("C");
        showSettled(nullptr, a);
        showSettled(a, b);
        showSettled(b, c);
        takeEvents();
    }

    SceneNode* a = nullptr;
    SceneNode* b = nullptr;
    SceneNode* c = nullptr;
};

TEST_F(CloseScenesTest, ClosingReturnsToAnEarlierSceneAndDropsTheOnesBetween)
{
    a->addPreListener(&takesInput);
    ASSERT_FALSE(a->isVisible());
    // This close returns from C to A and drops B, which lies between them.
    ASSERT_TRUE(c->closeScenes(1));

    // B goes at once; A shows again and runs, though its state has not played.
    EXPECT_EQ(takeEvents(), "C 45 C>A back, A 45 C>A back, C 47 C>A back, A 47 C>A back");
    ASSERT_EQ(manager->getPendingRemovals().size(), 1u);
    EXPECT_EQ(manager->getPendingRemovals()[0], b);
    EXPECT_EQ(c->getPreviousScene(), a);
    EXPECT_TRUE(a->isVisible());
    // A is visible and running while its NavBackTo is still playing. Input is still held until
    // both sides finish.
    EXPECT_TRUE(a->getOwnSceneScheduler()->isRunning());
    EXPECT_EQ(manager->getInputScene(), a);
    EXPECT_EQ(playing(c), "NavBackFrom");
    EXPECT_EQ(playing(a), "NavBackTo");
    EXPECT_FALSE(inputReachesAScene());

    drain();
    // The drain removes B, which was queued as soon as the close was made.
    EXPECT_EQ(childNames(*manager), "A C");

    finish(a);
    finish(c);
    // C stays visible after NavBackFrom and leaves only at the next drain, together with the third
    // notices.
    EXPECT_TRUE(c->isVisible()); // a close leaves the closed scene as it is
    EXPECT_EQ(childNames(*manager), "A C");
    drain();
    EXPECT_EQ(takeEvents(), "A 46 C>A back, C 46 C>A back");
    EXPECT_EQ(childNames(*manager), "A");
    EXPECT_TRUE(inputReachesAScene());
    // Only A's scheduler is left registered.
    EXPECT_EQ(source.receivers.size(), 1u);
}

TEST_F(CloseScenesTest, ACloseThatCannotBeMadeChangesNothing)
{
    SceneNode* other = makeScene("Other");
    struct Case
    {
        const char* name;
        SceneNode* from;
        SceneNode* to;
    };
    const Case cases[] = {
        {"no scene to close", nullptr, a}, {"no scene to return to", c, nullptr},
        {"a scene not below", c, other},   {"a scene above", a, c},
        {"the scene itself", c, c},
    };
    // Inside the loop, c names the case, not the scene C.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(manager->closeScenes(c.from, c.to, NameId(), NameId()));
    }
    // And while either scene is navigating.
    ASSERT_TRUE(manager->showScene(nullptr, other, NameId(), NameId(), false));
    // Other is still playing NavTo, so a close from it back to C is refused.
    other->setPreviousScene(c);
    EXPECT_FALSE(manager->closeScenes(other, c, NameId(), NameId()));

    EXPECT_TRUE(manager->getPendingRemovals().empty());
    // No refused close changed the links: C still points back to B.
    EXPECT_EQ(c->getPreviousScene(), b);
    EXPECT_EQ(takeEvents(), "Other 45 ->Other, Other 47 ->Other");
}

TEST_F(SceneManagerTest, OnlyTheAwaitedStateOfThisManagersScenesCompletesANavigation)
{
    SceneNode* a = makeScene("A");
    ASSERT_TRUE(manager->switchScene(a));

    struct Case
    {
        const char* name;
        BaseNode* node;
        const char* state;
    };
    SceneManager other(ContentKey(), nullptr, nullptr);
    const auto stranger = makeRef<SceneNode>(ContentKey(), nullptr, nullptr);
    // stranger belongs to a different manager, so its reports must not count here. It is detached
    // again at the end of the test.
    stranger->setSceneManager(&other, stranger.get());
    const Case cases[] = {
        {"another state", a, "NavFrom"},
        {"not a scene", partOf(a), "NavTo"},
        {"another manager's scene", stranger.get(), "NavTo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each report names the wrong state, a node that is not a scene, or another manager's
        // scene, so A stays in transition.
        const auto report = makeRef<ChildrenStateFinishedEvent>(c.node, NameId(c.state));
        EXPECT_FALSE(manager->onEvent(report.get()));
        EXPECT_TRUE(manager->isInTransition(a));
    }
    const auto report = makeRef<ChildrenStateFinishedEvent>(a, NameId("NavTo"));
    // Only NavTo on A, the state A's side awaits, ends the transition. onEvent still returns
    // false.
    EXPECT_FALSE(manager->onEvent(report.get()));
    EXPECT_FALSE(manager->isInTransition(a));
    stranger->setSceneManager(nullptr, nullptr);
}

TEST_F(SceneManagerTest, ASettledSceneGetsAPointerMoveAtTheCursor)
{
    source.hasCursor = true;
    source.cursor = vector2di(12, 34);
    SceneNode* a = makeScene("A");
    std::vector<std::string> moves;
    test::NamedReceiver seen("A", &moves);
    seen.action = [&moves](Event* event) {
        moves.pop_back();
        if (const auto* move = eventCast<MouseMoveEvent>(event))
            moves.push_back(std::to_string(move->x) + "," + std::to_string(move->y) + " " +
                            std::to_string(move->flags));
    };
    a->addPreListener(&seen);
    ASSERT_TRUE(manager->switchScene(a));
    finish(a);
    EXPECT_TRUE(moves.empty());
    drain();
    // After the drain, the settled scene is sent a mouse move at the source's cursor (12, 34) with
    // flags 0. Nothing arrives before the drain.
    EXPECT_EQ(moves, (std::vector<std::string>{"12,34 0"}));
    a->removePreListener(&seen);
}

TEST_F(SceneManagerTest, OtherEventsGoToTheScenesFirstToLastAndStopBubblingAtTheManager)
{
    std::vector<std::string> order;
    test::NamedReceiver first("A", &order);
    test::NamedReceiver second("B", &order);
    SceneNode* a = makeScene("A");
    SceneNode* b = makeScene("B");
    a->addPreListener(&first);
    b->addPreListener(&second);
    showSettled(nullptr, a);
    showSettled(nullptr, b);
    order.clear();

    const auto dictionary = makeRef<DictionaryChangedEvent>();
    EXPECT_FALSE(manager->dispatch(EventRoute::Broadcast, dictionary.get()));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));

    // The first scene that handles an event ends its delivery.
    order.clear();
    first.handled = true;
    // A reports the event as handled, so B is never reached and dispatch returns true.
    EXPECT_TRUE(manager->dispatch(EventRoute::Broadcast, dictionary.get()));
    EXPECT_EQ(order, (std::vector<std::string>{"A"}));
    first.handled = false;

    // Bubbling from a scene ends at a manager without a parent, handled.
    const auto bubbling = makeRef<ControlActivatedEvent>(b);
    // With no parent to pass to, the manager ends the bubble and reports it as handled.
    EXPECT_TRUE(b->routeToParent(EventRoute::Bubble, bubbling.get()));

    a->removePreListener(&first);
    b->removePreListener(&second);

    // A manager inside another scene keeps the scene-wide notices to itself.
    const auto inner = makeRef<SceneManager>(ContentKey(), nullptr, manager.get());
    BaseNode* part = makeChild(inner.get(), "part");
    test::NamedReceiver partSeen("part", &order);
    part->addPreListener(&partSeen);
    order.clear();
    // This inner manager has a manager argument and does not pass the dictionary notice to its
    // children. A control event broadcast the same way does reach them.
    EXPECT_FALSE(inner->routeToChildren(EventRoute::Broadcast, dictionary.get()));
    EXPECT_TRUE(order.empty());
    inner->routeToChildren(EventRoute::Broadcast, bubbling.get());
    EXPECT_EQ(order, (std::vector<std::string>{"part"}));
    part->removePreListener(&partSeen);
}

TEST_F(SceneManagerTest, ANewTemplateCollectionReachesTheControls)
{
    const auto collection = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
    BaseNode* look = makeChild(collection.get(), "Look");
    makeChild(look, "frame");
    collection->onLoaded();

    SceneNode* a = makeScene("A");
    auto* control = new ControlNode(ContentKey(), a, nullptr);
    control->setTemplateName(NameId("Look"));
    control->release();
    showSettled(nullptr, a);
    // Without a collection on the manager, the control's template name resolves to nothing.
    EXPECT_EQ(control->getTemplateRoot(), nullptr);

    manager->setTemplateCollection(collection.get());
    EXPECT_EQ(manager->getTemplateCollection(), collection.get());
    // The manager holds a second reference to the collection and gives it back when the collection
    // is set to null.
    EXPECT_EQ(collection->getReferenceCount(), 2);
    // Setting the collection builds the control's template root from "Look", so the root holds a
    // copy of "frame".
    ASSERT_NE(control->getTemplateRoot(), nullptr);
    EXPECT_EQ(childNames(*control->getTemplateRoot()), "frame");

    manager->setTemplateCollection(nullptr);
    EXPECT_EQ(collection->getReferenceCount(), 1);
}

TEST_F(SceneManagerTest, TheQueueIsDrainedOnEveryUpdateOfTheManagersScheduler)
{
    const auto scheduler = makeRef<Scheduler>();
    manager->setScheduler(scheduler.get());
    EXPECT_EQ(manager->getScheduler(), scheduler.get());

    SceneNode* a = makeScene("A");
    ASSERT_TRUE(manager->switchScene(a));
    finish(a);
    takeEvents();
    // The settled-scene notice is still queued, waiting for the manager's task.
    EXPECT_GT(manager->getQueuedEventCount(), 0u);

    // Paused, the scheduler runs nothing: the events wait.
    scheduler->setRunning(false);
    // A paused scheduler runs none of its tasks, so the manager's task does not drain the queue.
    scheduler->update(10);
    EXPECT_EQ(takeEvents(), "");
    scheduler->setRunning(true);
    scheduler->update(1);
    // One update of the running scheduler drains the whole queue.
    EXPECT_EQ(takeEvents(), "A 46 ->A");
    EXPECT_EQ(manager->getQueuedEventCount(), 0u);

    manager->setScheduler(nullptr);
    // Clearing the scheduler removes the manager's task from it.
    EXPECT_EQ(scheduler->getTaskCount(), 0u);
}

TEST_F(SceneManagerTest, DestructionDropsTheQueueAndTheSceneSchedulers)
{
    SceneNode* a = makeScene("A");
    ASSERT_TRUE(manager->switchScene(a));
    finish(a);
    takeEvents();
    ASSERT_GT(manager->getQueuedEventCount(), 0u);
    const s32 references = a->getReferenceCount();

    manager.reset();
    // Destruction discards the queued notice without delivering it.
    EXPECT_EQ(takeEvents(), "");
    EXPECT_TRUE(source.receivers.empty());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getOwnSceneScheduler(), nullptr);
    // The manager's references to A are gone; only the fixture's own reference is left.
    EXPECT_LT(a->getReferenceCount(), references);
}

// The template "Box" (200 x 100) with a frame that plays the box's
// navigation states until finished. The owner A (800 x 600 at (100, 50, 3))
// is settled. Boxes are FakeMessageBoxes.
class MessageBoxTest : public SceneManagerTest
{
protected:
    MessageBoxTest()
    {
        collection = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
        BaseNode* look = makeChild(collection.get(), "Box");
        look->setBounds(vector3d(200, 100, 0));
        BaseNode* frame = makeChild(look, "Frame");
        addFakeState(*frame, "NavTo");
        addFakeState(*frame, "NavBackFrom");
        collection->onLoaded();
        manager->setTemplateCollection(collection.get());

        owner = makeScene("A");
        owner->setPosition(vector3d(100, 50, 3));
        owner->setBounds(vector3d(800, 600, 0));
        // EXPECT rather than ASSERT, since fatal assertions cannot end a constructor.
        EXPECT_TRUE(manager->switchScene(owner));
        finish(owner);
        drain();
        takeEvents();
    }

    FakeMessageBox* open()
    {
        // The cast relies on the registered creator making FakeMessageBoxes.
        return static_cast<FakeMessageBox*>(manager->showMessageBox(
            owner, NameId("Box"), array<stringw>{stringw(u"Yes"), stringw(u"No")}, stringw(u"Title"), stringw(u"Body")));
    }

    // The template root's first child is the copied "Frame", which plays the box's navigation
    // states.
    static BaseNode* frameOf(FakeMessageBox* box) { return box->getTemplateRoot()->getChildren()[0]; }

    // Ends the box's navigation state, which its frame plays.
    static void finishBox(FakeMessageBox* box)
    {
        auto* state = static_cast<FakeState*>(frameOf(box)->getCurrentState());
        ASSERT_TRUE(state && state->running);
        state->finish();
    }

    FakeMessageBox::Registration boxes;
    RefPtr<TemplateCollectionNode> collection;
    SceneNode* owner = nullptr;
};

TEST_F(MessageBoxTest, ABoxIsBuiltFromItsTemplateAndShownCentredOverItsOwner)
{
    FakeMessageBox* box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isKindOf(NodeTypeId::MessageBox));
    EXPECT_EQ(box->getReferenceCount(), 1); // its parent's
    EXPECT_TRUE(box->getBounds().equals(vector3d(200, 100, 0), 0.0f));
    // Centred over the owner: x = 100 + (800 - 200) / 2 = 400 and y = 50 + (600 - 100) / 2 = 300.
    // z takes the owner's 3.
    EXPECT_TRUE(box->getPosition().equals(vector3d(400, 300, 3), 0.0f));
    EXPECT_EQ(box->buttonTexts, (array<stringw>{stringw(u"Yes"), stringw(u"No")}));
    EXPECT_EQ(box->title, stringw(u"Title"));
    EXPECT_EQ(box->body, stringw(u"Body"));

    ASSERT_NE(box->getTemplateRoot(), nullptr);
    EXPECT_EQ(childNames(*box->getTemplateRoot()), "Frame");

    ASSERT_EQ(manager->getChildren().size(), 2u);
    // The box is added after the owner, as the manager's last child, and takes input.
    EXPECT_EQ(manager->getChildren()[1], box);
    EXPECT_EQ(box->getPreviousScene(), owner);
    EXPECT_EQ(manager->getInputScene(), box);
    EXPECT_FALSE(owner->isFocused());
    EXPECT_EQ(source.priorityOf(box->getOwnSceneScheduler()), SceneManager::kSceneSchedulerPriority);

    // The box plays "NavTo"; its owner plays nothing and hears nothing.
    EXPECT_EQ(frameOf(box)->getCurrentState()->getName(), NameId("NavTo"));
    EXPECT_EQ(playing(owner), "-");
    EXPECT_EQ(takeEvents(), "");
    // The owner's side is in transition, even though it plays no state and receives no notices.
    EXPECT_TRUE(manager->isInTransition(owner));
    // The owner's side waits for nothing, so a report of no state ends nothing.
    const auto stray = makeRef<ChildrenStateFinishedEvent>(owner, NameId());
    manager->onEvent(stray.get());
    EXPECT_EQ(manager->getTransitions().size(), 1u);
    finishBox(box);
    // Finishing the box's NavTo ends the only transition. The owner stays visible under the box.
    EXPECT_TRUE(box->isFocused());
    EXPECT_TRUE(owner->isVisible());
    EXPECT_TRUE(manager->getTransitions().empty());
}

TEST_F(MessageBoxTest, TheBoxReportsItsResultToItsOwnerOnceClosed)
{
    FakeMessageBox* box = open();
    ASSERT_NE(box, nullptr);
    finishBox(box);
    drain();

    ASSERT_TRUE(box->choose(1));
    // Choosing a button starts the frame's NavBackFrom and gives input back to the owner. The
    // owner itself plays nothing.
    EXPECT_EQ(frameOf(box)->getCurrentState()->getName(), NameId("NavBackFrom"));
    EXPECT_EQ(playing(owner), "-");
    EXPECT_EQ(manager->getInputScene(), owner);

    finishBox(box);
    // The box stays a child until the next drain.
    EXPECT_EQ(manager->getChildren().size(), 2u);
    drain();
    // After the drain, the owner receives the closed event carrying the chosen button, 1, and the
    // box is gone.
    EXPECT_EQ(takeEvents(), "A 48 1");
    EXPECT_EQ(childNames(*manager), "A");
    EXPECT_TRUE(manager->getTransitions().empty());
    EXPECT_EQ(source.receivers.size(), 1u);
}

TEST_F(MessageBoxTest, ABoxThatCannotBeBuiltIsNotShown)
{
    SceneNode* navigating = makeScene("N");
    ASSERT_TRUE(manager->showScene(nullptr, navigating, NameId(), NameId(), false));
    const array<stringw> none;
    // These calls are refused in turn for no owner, a navigating owner, an unknown template and no
    // collection. None of them adds a child.
    EXPECT_EQ(manager->showMessageBox(nullptr, NameId("Box"), none, stringw(), stringw()), nullptr);
    EXPECT_EQ(manager->showMessageBox(navigating, NameId("Box"), none, stringw(), stringw()), nullptr);
    EXPECT_EQ(manager->showMessageBox(owner, NameId("Missing"), none, stringw(), stringw()), nullptr);
    manager->setTemplateCollection(nullptr);
    EXPECT_EQ(manager->showMessageBox(owner, NameId("Box"), none, stringw(), stringw()), nullptr);
    EXPECT_EQ(childNames(*manager), "A N");
}

TEST_F(MessageBoxTest, BoxesComeFromTheRegisteredCreatorOnly)
{
    const int before = FakeMessageBox::made;
    EXPECT_NE(open(), nullptr);
    // Each box that is shown was made by the registered FakeMessageBox creator.
    EXPECT_EQ(FakeMessageBox::made, before + 1);

    // Without a creator there is no box to show.
    IMessageBox::setCreator(nullptr);
    EXPECT_EQ(open(), nullptr);
    // No box is added; the manager still holds only A and the first box.
    EXPECT_EQ(manager->getChildren().size(), 2u);
}

} // namespace
} // namespace qe
