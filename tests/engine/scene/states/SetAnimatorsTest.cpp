/*
 * Checks the two setter animators. SetProps writes its property set onto the target node, skipping
 * names the node lacks. SetStates starts a named state either on every direct child of the target
 * or on named descendants at any depth. Neither runs on the scheduler, so a state holding only
 * setters ends only when stopped. FakeState counts starts, and its finish() is what the node
 * hears, which shows which children were set and when the node counts them done.
 */
#include "engine/scene/states/SetProps.h"
#include "engine/scene/states/SetStates.h"

#include "tests/support/FakeState.h"
#include "tests/support/StateTestSupport.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::addFakeState;
using test::FakeState;
using test::makeChild;
using test::narrowUtf8;
using test::StateStage;
using Lines = std::vector<std::string>;

TEST(SetProps, SetsThePropertiesTheTargetHasAndSkipsTheOthers)
{
    StateStage stage;
    const auto setProps = makeRef<SetProps>();
    Properties* set = setProps->getProperties();
    set->setBool("Visible", false);
    set->setInt("NoSuchProperty", 5);
    set->setVector3d("Position", vector3d(1.0f, 2.0f, 3.0f));
    setProps->setTarget(stage.node);
    // One binding slot per set entry, in set order; NoSuchProperty is the second entry and binds
    // to -1.
    ASSERT_EQ(setProps->getBinding().size(), 3u);
    EXPECT_EQ(setProps->getBinding()[1], -1);

    // With true, both Visible and Position are written, and the unbound int is passed over.
    setProps->apply(0.0f, true);
    EXPECT_FALSE(stage.node->isVisible());
    EXPECT_EQ(stage.node->getPosition(), vector3d(1.0f, 2.0f, 3.0f));

    // A null target keeps the binding; without a target nothing is applied.
    setProps->setTarget(nullptr);
    EXPECT_EQ(setProps->getBinding().size(), 3u);
    stage.node->setVisible(true);
    // Visible was reset to true just above, and apply without a target leaves it so.
    setProps->apply(0.0f, true);
    EXPECT_TRUE(stage.node->isVisible());
}

TEST(SetAnimators, ApplyingWithoutValuesChangesNothing)
{
    StateStage stage;
    BaseNode* child = makeChild(stage.node, "child");
    FakeState* childState = addFakeState(*child, "Glow");

    const auto setProps = makeRef<SetProps>();
    setProps->getProperties()->setBool("Visible", false);
    const auto setStates = makeRef<SetStates>();
    // An empty children list selects every direct child, as the next test shows.
    setStates->addAssignment({NameId("Glow"), {}});
    for (Animator* animator : {static_cast<Animator*>(setProps.get()), static_cast<Animator*>(setStates.get())}) {
        SCOPED_TRACE(narrowUtf8(animator->getTypeName()));
        animator->setTarget(stage.node);
        // With false nothing is written and no state is started, even with a target set. Both
        // setters report position 0, duration 0 and period 1.
        animator->apply(0.0f, false);
        EXPECT_EQ(animator->getPosition(), 0.0f);
        EXPECT_EQ(animator->getDuration(), 0u);
        EXPECT_EQ(animator->getPeriod(), 1u);
    }
    EXPECT_TRUE(stage.node->isVisible());
    EXPECT_EQ(childState->startCount, 0);
}

TEST(SetStates, WithoutChildrenNamesTheChildrenAreCountedUntilAllFinish)
{
    StateStage stage;
    BaseNode* a = makeChild(stage.node, "a");
    BaseNode* b = makeChild(stage.node, "b");
    FakeState* glowA = addFakeState(*a, "Glow");
    FakeState* glowB = addFakeState(*b, "Glow");
    FakeState* deep = addFakeState(*makeChild(a, "deep"), "Glow");

    const auto setStates = makeRef<SetStates>();
    // With no children named, Glow goes to each direct child and the node keeps count of them.
    setStates->addAssignment({NameId("Glow"), {}});
    setStates->setTarget(stage.node);
    setStates->apply(0.0f, true);
    EXPECT_EQ(glowA->startCount, 1);
    EXPECT_EQ(glowB->startCount, 1);
    EXPECT_EQ(deep->startCount, 0); // the direct children only
    // Setting the children is reported to the node once, as a single line.
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"82 node Glow"}));

    glowA->finish();
    glowB->finish();
    // Each child's finish is its own line, and the closing line comes only after the second of a
    // and b finishes.
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"82 node Glow", "80 a Glow", "80 b Glow", "84 node Glow"}));
}

TEST(SetStates, NamedDescendantsAreSetDirectlyAtAnyDepth)
{
    StateStage stage;
    BaseNode* a = makeChild(stage.node, "a");
    FakeState* glowA = addFakeState(*a, "Glow");
    FakeState* deep = addFakeState(*makeChild(a, "deep"), "Glow");
    FakeState* other = addFakeState(*makeChild(stage.node, "other"), "Glow");

    const auto setStates = makeRef<SetStates>();
    // Names are searched for below the target at any depth; "missing" matches nothing and is
    // skipped.
    setStates->addAssignment({NameId("Glow"), {NameId("deep"), NameId("missing"), NameId("a")}});
    setStates->addAssignment({NameId(), {NameId("other")}}); // no state: ignored
    setStates->setTarget(stage.node);
    setStates->apply(0.0f, true);
    EXPECT_EQ(deep->startCount, 1);
    EXPECT_EQ(glowA->startCount, 1);
    EXPECT_EQ(other->startCount, 0);

    glowA->finish();
    deep->finish();
    // The node hears its direct child finish, but no count was kept.
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"80 a Glow"}));
}

TEST(SetAnimators, AStateRunningOnlySettersIsDoneOnlyWhenStopped)
{
    for (bool setProps : {true, false}) {
        SCOPED_TRACE(setProps ? "SetProps" : "SetStates");
        StateStage stage;
        FakeState* childState = addFakeState(*makeChild(stage.node, "child"), "Glow");
        State* state = stage.addState("S");
        if (setProps) {
            const auto animator = makeRef<SetProps>();
            animator->getProperties()->setBool("Visible", false);
            state->addAnimator(animator.get());
        } else {
            const auto animator = makeRef<SetStates>();
            animator->addAssignment({NameId("Glow"), {NameId("child")}});
            state->addAnimator(animator.get());
        }
        // The setter is a main animator, yet it acts at once on start and takes no scheduler task.
        stage.node->setState(NameId("S"), nullptr, NameId());
        // Applied at the start, once.
        EXPECT_EQ(stage.node->isVisible(), !setProps);
        EXPECT_EQ(childState->startCount, setProps ? 0 : 1);

        stage.play(100);
        // Nothing is left on the scheduler, and the state never reports done by itself.
        EXPECT_EQ(stage.scheduler.getTaskCount(), 0u);
        EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S"}));
        // Only stop ends the state, and stop does not apply the setter again: the child's start
        // count is unchanged.
        state->stop(false);
        EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "77 S stopped"}));
        EXPECT_EQ(childState->startCount, setProps ? 0 : 1);
    }
}

TEST(SetAnimators, ClonesCarryTheirValues)
{
    const auto setProps = makeRef<SetProps>();
    setProps->setName(NameId("Hide"));
    setProps->getProperties()->setBool("Visible", false);
    // Each clone gets its own Properties with the same values, and the SetStates clone copies each
    // assignment with its children list.
    const auto propsCopy = RefPtr<SetProps>::adopt(static_cast<SetProps*>(setProps->clone(nullptr, nullptr)));
    EXPECT_EQ(propsCopy->getName(), NameId("Hide"));
    EXPECT_NE(propsCopy->getProperties(), setProps->getProperties());
    EXPECT_FALSE(propsCopy->getProperties()->getBool("Visible", true));

    const auto setStates = makeRef<SetStates>();
    setStates->addAssignment({NameId("Glow"), {NameId("a"), NameId("b")}});
    const auto statesCopy = RefPtr<SetStates>::adopt(static_cast<SetStates*>(setStates->clone(nullptr, nullptr)));
    ASSERT_EQ(statesCopy->getAssignments().size(), 1u);
    EXPECT_EQ(statesCopy->getAssignments()[0].state, NameId("Glow"));
    EXPECT_EQ(statesCopy->getAssignments()[0].children, (array<NameId>{NameId("a"), NameId("b")}));
}

} // namespace
} // namespace qe
