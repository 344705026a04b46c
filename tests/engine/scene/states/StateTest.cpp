/*
 * Exercises State, which holds the main, start and end animators a node runs. With a scheduler,
 * starting a state hands the main animators over and reports done when the last of them ends or
 * first loops. Stopping reports once and applies the end animators at most once. Other tests cover
 * passing events to the node, who owns and targets added animators, clearing, cloning a state or a
 * whole node, a node removed while its state reports, and the reflected Name property.
 */
#include "engine/scene/states/State.h"

#include "engine/scene/states/SetProps.h"
#include "engine/scene/states/SetStates.h"
#include "tests/support/StateTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::makePositionFrames;
using test::StateStage;
using Lines = std::vector<std::string>;

// A SetProps that gives its target Visible = visible.
RefPtr<SetProps> makeVisibility(bool visible)
{
    auto setProps = makeRef<SetProps>();
    setProps->getProperties()->setBool("Visible", visible);
    return setProps;
}

// 0 to 100 in duration ms, straight.
RefPtr<KeyFrame> makeMove(u32 duration)
{
    return makePositionFrames({{0.0f}, {100.0f, duration, KeyFrameEntry::kNoJump, 0}});
}

TEST(State, StartReportsAtOnceExactlyWhenThereIsNothingToWaitFor)
{
    struct Row
    {
        const char* what;
        bool scheduler;
        bool mainAnimator;
        Lines expected;
    };
    // With no main animator there is nothing to wait for, so done follows at once, but only with a
    // scheduler. Without one, no end is ever reported.
    const Row rows[] = {
        {"scheduler, no main animator", true, false, {"76 S", "77 S done"}},
        {"scheduler, a main animator", true, true, {"76 S"}},
        {"no scheduler, no main animator", false, false, {"76 S"}},
        {"no scheduler, a main animator", false, true, {"76 S"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StateStage stage;
        State* state = stage.addState("S");
        state->addStartAnimator(makeVisibility(false).get());
        if (row.mainAnimator)
            state->addAnimator(makeMove(1000).get());
        stage.node->setPosition(vector3d(50.0f, 0.0f, 0.0f));

        state->start(row.scheduler ? &stage.scheduler : nullptr);
        EXPECT_EQ(stage.nodeSeen.lines, row.expected);
        // The start pose: the start animators and the main ones at time 0.
        EXPECT_FALSE(stage.node->isVisible());
        // A main animator shows its frame 0 and moves x from 50 to 0; without one, x stays at 50.
        EXPECT_EQ(stage.x(), row.mainAnimator ? 0.0f : 50.0f);
        // Something counts as running only when there is both a scheduler and a main animator.
        EXPECT_EQ(state->getRunningCount(), row.scheduler && row.mainAnimator ? 1u : 0u);

        // Without a scheduler nothing moves and no end is ever reported.
        stage.play(1100);
        if (!row.scheduler) {
            EXPECT_EQ(stage.nodeSeen.lines, row.expected);
            EXPECT_EQ(stage.x(), row.mainAnimator ? 0.0f : 50.0f);
        }
    }
}

TEST(State, StoppingARunningStateReportsOnceAndAppliesTheEndOnce)
{
    struct Row
    {
        bool jumpToEnd;
        f32 x;
    };
    // stop(false) leaves x where 300 of 1000 ms put it, 30; stop(true) jumps to the last frame,
    // 100.
    for (const Row& row : {Row{false, 30.0f}, Row{true, 100.0f}}) {
        SCOPED_TRACE(row.jumpToEnd ? "jump to end" : "stay");
        StateStage stage;
        State* state = stage.addState("S");
        const RefPtr<KeyFrame> move = makeMove(1000);
        state->addAnimator(move.get());
        state->addEndAnimator(makeVisibility(false).get());
        state->start(&stage.scheduler);
        stage.play(300);
        ASSERT_FLOAT_EQ(stage.x(), 30.0f);

        state->stop(row.jumpToEnd);
        EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "77 S stopped"}));
        EXPECT_FLOAT_EQ(stage.x(), row.x);
        EXPECT_FALSE(stage.node->isVisible());
        EXPECT_TRUE(state->isStopped());
        EXPECT_EQ(move->getScheduler(), nullptr);

        // Again: nothing reported, nothing applied, nothing moves.
        stage.node->setVisible(true);
        // A second stop does nothing: the visibility reset just above survives and no line is
        // added.
        state->stop(row.jumpToEnd);
        stage.play(300);
        EXPECT_EQ(stage.nodeSeen.lines.size(), 2u);
        EXPECT_TRUE(stage.node->isVisible());
        EXPECT_FLOAT_EQ(stage.x(), row.x);
    }
}

TEST(State, DoneAfterTheLastMainAnimatorAndNotAgainWhenStopped)
{
    StateStage stage;
    State* state = stage.addState("S");
    state->addAnimator(makeMove(200).get());
    state->addAnimator(makeMove(500).get());
    state->addEndAnimator(makeVisibility(false).get());
    state->start(&stage.scheduler);

    // At 300 ms the 200 ms move has ended but the 500 ms one runs on, so there is no done yet and
    // the end animator waits.
    stage.play(300);
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "75 ended"}));
    EXPECT_TRUE(stage.node->isVisible());
    stage.play(200);
    // The second end brings done and applies the end animator.
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "75 ended", "75 ended", "77 S done"}));
    EXPECT_FALSE(stage.node->isVisible());

    stage.node->setVisible(true);
    // Stop after done neither reports nor applies the end animators again.
    state->stop(false);
    EXPECT_EQ(stage.nodeSeen.lines.size(), 4u);
    EXPECT_TRUE(stage.node->isVisible());
}

TEST(State, ALoopingAnimatorEndsTheStateAfterItsFirstLapButKeepsPlaying)
{
    StateStage stage;
    State* state = stage.addState("S");
    state->addAnimator(makePositionFrames({{0.0f}, {100.0f, 400, 0, 0}}).get());
    state->addEndAnimator(makeVisibility(false).get());
    state->start(&stage.scheduler);

    stage.play(600);
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "75 looped", "77 S done"}));
    // The end pose waits for stop, and the animation goes on.
    EXPECT_TRUE(stage.node->isVisible());
    // 600 ms is 1.5 laps of 400, so x shows 50.
    EXPECT_FLOAT_EQ(stage.x(), 50.0f);

    // Unlike a done reached by ending, a done reached by looping left the end animators unapplied,
    // so stop applies them now while adding no line.
    state->stop(false);
    EXPECT_FALSE(stage.node->isVisible());
    EXPECT_EQ(stage.nodeSeen.lines.size(), 3u);
}

// Fallback handed to setState: any name the node lacks resolves to Normal.
NameId fallbackToNormal(NameId)
{
    return NameId("Normal");
}

TEST(State, TheEventsCarryTheNameTheNodeWasAskedFor)
{
    StateStage stage;
    stage.addState("Normal");
    // FocusDisable does not exist, so Normal runs; it has no animators and finishes at once, yet
    // every report carries the name FocusDisable.
    stage.node->setState(NameId("FocusDisable"), &fallbackToNormal, NameId());
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 FocusDisable", "77 FocusDisable done"}));
    EXPECT_EQ(stage.parentSeen.lines, (Lines{"80 node FocusDisable"}));
    EXPECT_EQ(stage.node->getCurrentState()->getStartedName(), NameId("FocusDisable"));
}

TEST(State, ANodeGoesOnToTheNextStateWhenTheStateEndsByItself)
{
    StateStage stage;
    // Open's next state is Idle, so when Open's 100 ms move ends the node switches by itself.
    stage.addState("Open", "Idle")->addAnimator(makeMove(100).get());
    State* idle = stage.addState("Idle");
    stage.node->setState(NameId("Open"), nullptr, NameId());
    stage.play(100);
    EXPECT_EQ(stage.node->getCurrentState(), idle);
    // The parent hears each state finish in turn: Open, then Idle, which has nothing to run.
    EXPECT_EQ(stage.parentSeen.lines, (Lines{"80 node Open", "80 node Idle"}));
}

// An event of the id that only states pass on.
class Event74 : public EventImpl<NodeEventId::Event74, NodeEvent>
{
};

TEST(State, PassesEvents74And75ToItsNodeAndHandlesNothing)
{
    StateStage stage;
    State* state = stage.addState("S");
    const auto event74 = makeRef<Event74>();
    // Both events reach the node, and while the node handles nothing the state answers false.
    EXPECT_FALSE(state->onEvent(event74.get()));
    const auto event75 = makeRef<AnimatorFinishedEvent>(nullptr, 0, false);
    EXPECT_FALSE(state->onEvent(event75.get()));
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"74", "75 ended"}));

    // The node's answer is the state's for NodeEventId::Event74.
    stage.nodeSeen.handles = true;
    EXPECT_TRUE(state->onEvent(event74.get()));
    // For the finished event the state answers false whatever the node does.
    EXPECT_FALSE(state->onEvent(event75.get()));

    // Without a node, or to a node that takes no node events, nothing goes.
    stage.node->setCategoryMask(EventCategory::Mouse);
    EXPECT_FALSE(state->onEvent(event74.get()));
    state->setNode(nullptr);
    EXPECT_FALSE(state->onEvent(event74.get()));
    // Only the first four sends reached the node.
    EXPECT_EQ(stage.nodeSeen.lines.size(), 4u);
}

TEST(State, AddingMakesTheStateTheOwnerAndItsNodeTheTarget)
{
    StateStage stage;
    // Made directly rather than through the stage, so the state has no node yet.
    auto state = makeRef<State>(NameId("S"));
    const RefPtr<KeyFrame> move = makeMove(100);
    const RefPtr<SetProps> show = makeVisibility(true);
    const auto children = makeRef<SetStates>();
    state->addAnimator(move.get());
    state->addStartAnimator(show.get());
    state->addEndAnimator(children.get());
    // A null animator is ignored.
    state->addAnimator(nullptr);
    EXPECT_EQ(state->getAnimators().size(), 1u);
    for (Animator* animator : {static_cast<Animator*>(move.get()), static_cast<Animator*>(show.get()),
                               static_cast<Animator*>(children.get())}) {
        EXPECT_EQ(animator->getState(), state.get());
        EXPECT_EQ(animator->getTarget(), nullptr);
        // Two references: the test's RefPtr and the state's list.
        EXPECT_EQ(animator->getReferenceCount(), 2);
    }

    // setNode makes the node the target of every animator in all three lists.
    state->setNode(stage.node);
    EXPECT_EQ(move->getTarget(), stage.node);
    EXPECT_EQ(show->getTarget(), stage.node);
    EXPECT_EQ(children->getTarget(), stage.node);
}

TEST(State, ClearingStopsTheAnimatorsAndLetsGoOfThem)
{
    StateStage stage;
    State* state = stage.addState("S");
    const RefPtr<KeyFrame> move = makeMove(1000);
    const RefPtr<SetProps> hide = makeVisibility(false);
    state->addAnimator(move.get());
    state->addEndAnimator(hide.get());
    state->start(&stage.scheduler);
    stage.play(100);

    // Clearing takes the running move off the scheduler and detaches every animator from its state
    // and target before the lists drop them.
    state->clearAnimators();
    EXPECT_TRUE(state->getAnimators().empty());
    EXPECT_TRUE(state->getEndAnimators().empty());
    for (Animator* animator : {static_cast<Animator*>(move.get()), static_cast<Animator*>(hide.get())}) {
        EXPECT_EQ(animator->getState(), nullptr);
        EXPECT_EQ(animator->getTarget(), nullptr);
    }
    EXPECT_EQ(move->getScheduler(), nullptr);
    stage.play(100);
    // Only the test's reference remains, and no further line is reported for the move.
    EXPECT_EQ(move->getReferenceCount(), 1);
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S"}));
}

TEST(State, ACloneHasCopiesOfTheAnimatorsInTheSameListsAndNoNode)
{
    StateStage stage;
    State* state = stage.addState("S", "Next");
    state->addAnimator(makeMove(100).get());
    state->addStartAnimator(makeVisibility(false).get());
    state->addEndAnimator(makeRef<SetStates>().get());
    state->addEndAnimator(makeVisibility(true).get());

    // The copy has no node even though one is passed to clone. Each animator is copied into the
    // same list at the same place, owned by the copy and without a target.
    const auto copy = RefPtr<State>::adopt(state->clone(stage.node, nullptr));
    EXPECT_EQ(copy->getName(), NameId("S"));
    EXPECT_EQ(copy->getNextState(), NameId("Next"));
    EXPECT_EQ(copy->getNode(), nullptr);
    const State::AnimatorList* lists[][2] = {
        {&state->getAnimators(), &copy->getAnimators()},
        {&state->getStartAnimators(), &copy->getStartAnimators()},
        {&state->getEndAnimators(), &copy->getEndAnimators()},
    };
    for (const auto& pair : lists) {
        ASSERT_EQ(pair[0]->size(), pair[1]->size());
        for (u32 i = 0; i < pair[0]->size(); ++i) {
            const Animator* original = (*pair[0])[i].get();
            const Animator* animator = (*pair[1])[i].get();
            EXPECT_NE(animator, original);
            EXPECT_EQ(animator->getTypeName(), original->getTypeName());
            EXPECT_EQ(animator->getState(), copy.get());
            EXPECT_EQ(animator->getTarget(), nullptr);
        }
    }
}

TEST(State, ACloneOfANodeRunsItsOwnCopiesOfTheStates)
{
    StateStage stage;
    stage.addState("S")->addAnimator(makeMove(200).get());
    // Cloning the node copies its states, and their animators target the copy.
    BaseNode* copy = stage.node->clone(stage.parent.get(), nullptr);
    copy->setName(NameId("copy"));
    State* copied = copy->findState(NameId("S"));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, stage.node->findState(NameId("S")));
    EXPECT_EQ(copied->getNode(), copy);
    EXPECT_EQ(copied->getAnimators()[0]->getTarget(), copy);

    copy->setState(NameId("S"), nullptr, NameId());
    // Only the copy was started, so 100 of 200 ms shows 50 there while the original node stays at
    // 0.
    stage.play(100);
    EXPECT_FLOAT_EQ(copy->getPosition().x, 50.0f);
    EXPECT_EQ(stage.x(), 0.0f);
    stage.play(100);
    // The copy's finish reaches the shared parent under the copy's name.
    EXPECT_EQ(stage.parentSeen.lines, (Lines{"80 copy S"}));
}

// Takes the node away from its parent when the parent hears it finished.
class NodeRemover : public IEventListener
{
public:
    bool onEvent(Event* event) override
    {
        // Acts on the first state-finished event only: clearing node makes later events do
        // nothing.
        if (event->getTypeId() == NodeStateFinishedEvent::kTypeId && parent && node) {
            parent->removeChild(node);
            node = nullptr;
        }
        return false;
    }

    BaseNode* parent = nullptr;
    BaseNode* node = nullptr;
};

TEST(State, TheNodeMayGoAwayWhileItsStateReportsTheEnd)
{
    NodeRemover remover;
    StateStage stage;
    stage.parent->addPreListener(&remover);
    State* state = stage.addState("S", "Next");
    stage.addState("Next");
    state->addAnimator(makeMove(100).get());
    state->addEndAnimator(makeVisibility(false).get());
    stage.node->setState(NameId("S"), nullptr, NameId());
    remover.parent = stage.parent.get();
    remover.node = stage.node;

    // When S's move ends, the parent's finish report removes the node while the state is still
    // ending. The end steps and the move to Next must cope with that, leaving nothing on the
    // scheduler.
    stage.play(200);
    EXPECT_TRUE(stage.parent->getChildren().empty());
    EXPECT_EQ(stage.scheduler.getTaskCount(), 0u);
    stage.parent->removePreListener(&remover);
}

TEST(State, ANodeThatDiesWhileItsStateRunsTakesTheAnimatorsOffTheScheduler)
{
    StateStage stage;
    State* state = stage.addState("S");
    const RefPtr<KeyFrame> move = makeMove(1000);
    state->addAnimator(move.get());
    stage.node->setState(NameId("S"), nullptr, NameId());
    stage.play(100);

    // Removing the node while S runs takes the move off the scheduler and detaches it from its
    // state, so later ticks do not touch the node.
    stage.parent->removeChild(stage.node);
    EXPECT_EQ(move->getScheduler(), nullptr);
    EXPECT_EQ(move->getState(), nullptr);
    stage.play(100);
    EXPECT_EQ(stage.scheduler.getTaskCount(), 0u);
}

TEST(State, NameIsAReflectedProperty)
{
    State state(NameId("Before"));
    // Name takes any property value through its text form: int 5 becomes the name "5".
    EXPECT_TRUE(state.setProperty(string("Name"), makeIntProperty(5)));
    EXPECT_EQ(state.getName(), NameId("5"));
    PropertyDataRef value;
    ASSERT_TRUE(state.getProperty(string("Name"), value));
    EXPECT_EQ(propertyValueToString(value), string("5"));
    // The default category mask is Node | Game.
    EXPECT_EQ(state.getCategoryMask(), EventCategory::Node | EventCategory::Game);
}

} // namespace
} // namespace qe
