/*
 * Drives KeyFrame animators through a StateStage and checks three things: the x position the
 * stage's node shows, the event lines the node records, and the scheduler's bookkeeping. In the
 * stage, a node runs a state and play advances a scheduler. Frames come from makePositionFrames,
 * whose entries give the x value, then t (the ms from the previous frame), g (a frame to jump to,
 * or kNone) and i (the easing number). Later tests cover time speed and shift, loops, zero-time
 * jump cycles, properties the target lacks, swapping the property set, cloning and reading from
 * xml.
 */
#include "engine/scene/states/KeyFrame.h"

#include "engine/core/math/Easing.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/core/system/EngineServices.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PropertyText.h"
#include "tests/support/StateTestSupport.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::LogCapture;
using test::makePositionFrames;
using test::readerOnFirstElement;
using test::StateStage;
using Lines = std::vector<std::string>;

// Used both as g, meaning no jump, and as i, where the segment holds its start value until its
// frame is reached.
constexpr s32 kNone = KeyFrameEntry::kNoJump;
// Easing number 0 is a straight segment: halfway from 0 to 100 shows 50.
constexpr s32 kLinear = 0;

// The number of lines in lines equal to line.
long countOf(const Lines& lines, const std::string& line)
{
    return std::count(lines.begin(), lines.end(), line);
}

// stage's node runs a state "S" whose only main animator is animator.
void startWith(StateStage& stage, KeyFrame* animator)
{
    // Adding makes the state the animator's owner and the node its target; setState starts S at
    // once, so frame 0 is shown before any play.
    stage.addState("S")->addAnimator(animator);
    stage.node->setState(NameId("S"), nullptr, NameId());
}

TEST(KeyFrame, MovesThroughTheSegmentScaledByTimeSpeedAndEndsWithOneReport)
{
    struct Row
    {
        f32 speed;
        u32 at;  // scheduler ms
        f32 x;   // shown then
        u32 end; // scheduler ms until the last frame
    };
    // Speed scales elapsed time. At 2 the 1000 ms segment takes 500 ms, so 200 ms shows 40. At 0.5
    // it takes 2000 ms, so 1000 ms shows 50.
    for (const Row& row : {Row{1.0f, 500, 50.0f, 1000}, Row{2.0f, 200, 40.0f, 500}, Row{0.5f, 1000, 50.0f, 2000}}) {
        SCOPED_TRACE(row.speed);
        StateStage stage;
        const RefPtr<KeyFrame> move = makePositionFrames({{0.0f}, {100.0f, 1000, kNone, kLinear}});
        move->setTimeSpeed(row.speed);
        startWith(stage, move.get());
        EXPECT_EQ(stage.x(), 0.0f);

        stage.play(row.at);
        EXPECT_EQ(stage.x(), row.x);
        // Stops one period short of the end, so the final tick is the one that finishes the
        // segment.
        stage.play(row.end - row.at - Animator::kDefaultPeriod);
        EXPECT_EQ(countOf(stage.nodeSeen.lines, "75 ended"), 0);

        stage.play(Animator::kDefaultPeriod);
        EXPECT_EQ(stage.x(), 100.0f);
        // Exactly one "75 ended" line, and the state closes right after it because this was its
        // only main animator.
        EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "75 ended", "77 S done"}));
        // A finished animator that does not loop leaves the scheduler and drops its pointer to it.
        EXPECT_EQ(move->getScheduler(), nullptr);
        EXPECT_FALSE(move->isRunning());
        EXPECT_EQ(stage.scheduler.getTaskCount(), 0u);
    }
}

TEST(KeyFrame, ASegmentWithoutEasingHoldsUntilItsFrameAndThenShowsItExactly)
{
    StateStage stage;
    // Frame 1's segment has easing kNone, so x holds 0 for 500 ms and snaps to 10. The next
    // segment is straight: 200 of 400 ms gives 15.
    startWith(stage, makePositionFrames({{0.0f}, {10.0f, 500, kNone, kNone}, {20.0f, 400, kNone, kLinear}}).get());
    stage.play(480);
    EXPECT_EQ(stage.x(), 0.0f);
    stage.play(20);
    EXPECT_EQ(stage.x(), 10.0f);
    stage.play(200);
    EXPECT_FLOAT_EQ(stage.x(), 15.0f);
}

TEST(KeyFrame, AnEasedSegmentFollowsItsCurve)
{
    StateStage stage;
    const s32 quadIn = static_cast<s32>(EasingType::QuadIn);
    startWith(stage, makePositionFrames({{0.0f}, {100.0f, 1000, kNone, quadIn}}).get());
    stage.play(500);
    // The expected value is the same applyEasing call at progress 0.5 from 0 to 100, so this
    // checks that the curve is used, not its shape.
    EXPECT_FLOAT_EQ(stage.x(), applyEasing(EasingType::QuadIn, 0.5f, 0.0f, 100.0f));
}

TEST(KeyFrame, ALoopJumpsBackAndReportsOnlyItsFirstLap)
{
    StateStage stage;
    // g = 0 sends frame 1 back to frame 0, so x runs 0 to 100 every 400 ms.
    const RefPtr<KeyFrame> loop = makePositionFrames({{0.0f}, {100.0f, 400, 0, kLinear}});
    startWith(stage, loop.get());
    stage.play(200);
    EXPECT_FLOAT_EQ(stage.x(), 50.0f);
    // 600 ms in all is one wrap plus 200 ms of the second lap, so x shows 50 again.
    stage.play(400);
    EXPECT_FLOAT_EQ(stage.x(), 50.0f);
    // The first wrap reports "75 looped" in place of an end, which closes the state. isRunning
    // turns false even though the loop plays on.
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "75 looped", "77 S done"}));
    EXPECT_FALSE(loop->isRunning());

    // 2600 ms is 6.5 laps: no further looped lines appear, the animator stays on the scheduler,
    // and it sits in the segment after frame 0.
    stage.play(2000);
    EXPECT_EQ(countOf(stage.nodeSeen.lines, "75 looped"), 1);
    EXPECT_NE(loop->getScheduler(), nullptr);
    EXPECT_EQ(loop->getFrameIndex(), 0u);
}

TEST(KeyFrame, ADummyChangesNothingIgnoresJumpsAndReportsItsEnd)
{
    StateStage stage;
    stage.node->setPosition(vector3d(7.0f, 0.0f, 0.0f));
    // A dummy keeps its frames and timing but writes nothing to the target.
    const auto dummy = makeRef<KeyFrame>();
    dummy->setDummy(true);
    KeyFrameEntry frame;
    dummy->addFrame(frame);
    // The second frame takes 300 ms and jumps to 0. A dummy ignores the jump, so it ends after 300
    // ms.
    frame.t = 300;
    frame.g = 0;
    dummy->addFrame(frame);
    // A dummy refuses a property set, so getProperties stays null.
    dummy->setProperties(makeRef<Properties>().get());
    EXPECT_EQ(dummy->getProperties(), nullptr);
    startWith(stage, dummy.get());

    stage.play(280);
    EXPECT_EQ(countOf(stage.nodeSeen.lines, "75 ended"), 0);
    stage.play(20);
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "75 ended", "77 S done"}));
    // The x set before the state started is untouched.
    EXPECT_EQ(stage.x(), 7.0f);
}

TEST(KeyFrame, APositiveTimeShiftStartsThatFarIn)
{
    StateStage stage;
    const RefPtr<KeyFrame> move = makePositionFrames({{0.0f}, {100.0f, 1000, kNone, kLinear}});
    // The 1000 ms segment starts 200 ms in: x is 20 at once and 800 ms remain.
    move->setTimeShift(200);
    startWith(stage, move.get());
    EXPECT_EQ(stage.x(), 20.0f);
    // Frame 0 takes no time here, so the position equals the shift.
    EXPECT_EQ(move->getPosition(), 200.0f);
    stage.play(800);
    EXPECT_EQ(countOf(stage.nodeSeen.lines, "75 ended"), 1);
}

TEST(KeyFrame, ANegativeTimeShiftStartsAtARandomPointOfAllFrameTimes)
{
    // Frame times 100 + 300 + 600: the first one counts for the draw too.
    const RefPtr<KeyFrame> move =
        makePositionFrames({{0.0f, 100}, {300.0f, 300, kNone, kLinear}, {900.0f, 600, kNone, kLinear}});
    // A negative shift asks for a random start. With these frames it is drawn from 1 to 1000 ms,
    // as checked below.
    move->setTimeShift(-1);
    StateStage stage;
    stage.addState("S")->addAnimator(move.get());

    // Seeding the engine's shared generator makes the eight draws repeatable.
    EngineServices::instance()->getRandomGenerator()->seed(12345);
    std::set<s32> starts;
    for (int draw = 0; draw < 8; ++draw) {
        // Each call with true draws a fresh starting point.
        move->apply(0.0f, true);
        // The position counts the first frame's time, which is not played.
        const f32 start = move->getPosition() - 100.0f;
        EXPECT_GE(start, 1.0f);
        EXPECT_LE(start, 1000.0f);
        // The target shows that point: x runs 1 per ms up to 900.
        EXPECT_NEAR(stage.x(), std::min(start, 900.0f), 0.001f);
        starts.insert(static_cast<s32>(start));
    }
    // More than one distinct start among eight draws shows the point really is drawn.
    EXPECT_GT(starts.size(), 1u);

    // With no frame time to draw from, the shift itself is the start.
    const RefPtr<KeyFrame> still = makePositionFrames({{0.0f}, {100.0f}});
    still->setTimeShift(-300);
    // getTime keeps the negative shift as it is, at frame 0.
    still->apply(0.0f, false);
    EXPECT_EQ(still->getTime(), -300.0f);
    EXPECT_EQ(still->getFrameIndex(), 0u);
}

TEST(KeyFrame, StoppingAtTheEndShowsTheLastFrameWithoutAReport)
{
    StateStage stage;
    const RefPtr<KeyFrame> move = makePositionFrames({{0.0f}, {50.0f, 500, kNone, kLinear}, {100.0f, 500}});
    startWith(stage, move.get());
    stage.play(300);
    // stop(true, false) jumps to the last frame (x 100, though only 300 ms of the first segment
    // had run) and reports nothing to the state.
    move->stop(true, false);
    EXPECT_EQ(stage.x(), 100.0f);
    EXPECT_EQ(move->getScheduler(), nullptr);
    EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S"}));

    // With notify the state hears of it (and, running nothing else, is done).
    StateStage other;
    const RefPtr<KeyFrame> notified = makePositionFrames({{0.0f}, {50.0f, 500, kNone, kLinear}});
    startWith(other, notified.get());
    other.play(300);
    // stop(false, true) leaves x where 300 of 500 ms towards 50 put it, at 30, and sends the "75
    // ended" report.
    notified->stop(false, true);
    EXPECT_FLOAT_EQ(other.x(), 30.0f);
    EXPECT_EQ(other.nodeSeen.lines, (Lines{"76 S", "75 ended", "77 S done"}));
}

TEST(KeyFrame, JumpsToFramesThatDoNotExistAreIgnored)
{
    // 2 is past the last index 1, 99 is far past it, and -2 is negative. Each acts as no jump, so
    // the animator ends normally at 100.
    for (s32 jump : {2, 99, -2}) {
        SCOPED_TRACE(jump);
        StateStage stage;
        startWith(stage, makePositionFrames({{0.0f}, {100.0f, 200, jump, kLinear}}).get());
        stage.play(200);
        EXPECT_EQ(stage.nodeSeen.lines, (Lines{"76 S", "75 ended", "77 S done"}));
        EXPECT_EQ(stage.x(), 100.0f);
    }
}

TEST(KeyFrame, ACycleOfJumpsThatTakeNoTimeIsLeftAndLoggedOnce)
{
    LogCapture log;
    StateStage stage;
    // Frame 2 takes no time and jumps back to frame 1: a cycle, met on every
    // lap of the loop that frame 3 closes.
    const RefPtr<KeyFrame> cycle =
        makePositionFrames({{0.0f}, {10.0f, 100, kNone, kLinear}, {20.0f, 0, 1}, {30.0f, 100, 0, kLinear}});
    cycle->setName(NameId("Spin"));
    startWith(stage, cycle.get());
    // At 100 ms frames 1 and 2 are both reached, and frame 2 jumps back to 1 with no time passing.
    // The cycle is left by going on to frame 3, 40 ms into its 100 ms run from 20 to 30, which
    // gives 24.
    stage.play(140);
    EXPECT_FLOAT_EQ(stage.x(), 24.0f); // out of the cycle, on towards frame 3
    // Several laps of frame 3's loop meet the cycle again, yet the warning is written only once,
    // naming the animator.
    stage.play(600);
    EXPECT_EQ(log.text(), "WRN: Key frames jump in a cycle that takes no time: Spin\r\n");
    // Leaving the cycle does not stop the animator.
    EXPECT_NE(cycle->getScheduler(), nullptr);

    // A loop whose frames take time may go round many times in one step.
    StateStage other;
    // Frame 1 takes 5 ms and loops to 0. One 200 ms tick covers 40 laps and lands exactly on frame
    // 0 at time 0.
    const RefPtr<KeyFrame> quick = makePositionFrames({{0.0f}, {10.0f, 5, 0, kLinear}});
    quick->setPeriod(200);
    startWith(other, quick.get());
    other.play(200);
    EXPECT_EQ(quick->getFrameIndex(), 0u);
    EXPECT_EQ(quick->getTime(), 0.0f);
    // The log still holds only the one line from the cycle above: a loop whose frames take time is
    // not a cycle.
    EXPECT_EQ(log.text().find('\n'), log.text().size() - 1);
}

TEST(KeyFrame, PropertiesTheTargetLacksAreSkipped)
{
    StateStage stage;
    const auto set = makeRef<Properties>();
    // Two set entries, and frame values follow the set's order: the float first, then Position.
    set->setFloat("NoSuchProperty", 0.0f);
    set->setVector3d("Position", vector3d());
    const auto move = makeRef<KeyFrame>();
    move->setProperties(set.get());
    move->addFrame({{makeFloatProperty(1.0f), makeVector3dProperty(vector3d())}, 0, kNone, kNone});
    move->addFrame({{makeFloatProperty(2.0f), makeVector3dProperty(vector3d(40.0f, 0.0f, 0.0f))}, 400, kNone, kLinear});
    startWith(stage, move.get());
    // Binding maps each set entry to the target's property index, and the float the node lacks
    // gets -1.
    ASSERT_EQ(move->getBinding().size(), 2u);
    EXPECT_EQ(move->getBinding()[0], -1);
    stage.play(200);
    // Only Position is applied, 200 of 400 ms giving 20; the unbound float is skipped.
    EXPECT_EQ(stage.x(), 20.0f);
}

TEST(KeyFrame, PositionAndDurationCountTheFrameTimes)
{
    // Frame 0's 50 ms is left out of the duration: 300 + 200 = 500.
    const RefPtr<KeyFrame> move = makePositionFrames({{0.0f, 50}, {1.0f, 300}, {2.0f, 200}});
    EXPECT_EQ(move->getDuration(), 500u);
    // 350 ms is 50 ms past frame 1, which is reached at 300: index 1, time 50. The position adds
    // frame 0's 50 to reach 400.
    move->apply(350.0f, false);
    EXPECT_EQ(move->getFrameIndex(), 1u);
    EXPECT_EQ(move->getTime(), 50.0f);
    EXPECT_EQ(move->getPosition(), 400.0f); // the first frame's time included
    // A single frame has no duration at all.
    EXPECT_EQ(makePositionFrames({{0.0f, 50}})->getDuration(), 0u);
}

TEST(KeyFrame, ANewSetKeepsTheFramesValuesOfTheEntriesThatStay)
{
    const auto oldSet = makeRef<Properties>();
    oldSet->setVector3d("Position", vector3d());
    oldSet->setColor("TintColor", color(0u));
    const auto animator = makeRef<KeyFrame>();
    // With the old set the frame's values are ordered Position, then TintColor.
    animator->setProperties(oldSet.get());
    const PropertyDataRef tint = makeColorProperty(color(0x11223344u));
    animator->addFrame({{makeVector3dProperty(vector3d(1.0f, 2.0f, 3.0f)), tint}, 0, kNone, kNone});

    const auto newSet = makeRef<Properties>();
    newSet->setBool("Visible", false);
    newSet->setColor("TintColor", color(0xFFFFFFFFu));
    // The values are rebuilt by name: Visible is new and takes the set's value, TintColor keeps
    // the frame's value, and Position, absent from the new set, is dropped.
    animator->setProperties(newSet.get());
    const array<PropertyDataRef>& values = animator->getFrames()[0].values;
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], newSet->getAt(0)); // new: the set's own value
    EXPECT_EQ(values[1], tint);             // kept, moved to its new place
    EXPECT_EQ(animator->getProperties(), newSet.get());

    // Bound again to the target's table.
    StateStage stage;
    // The binding follows the new set's order, so slot 0 is Visible.
    animator->setTarget(stage.node);
    ASSERT_EQ(animator->getBinding().size(), 2u);
    EXPECT_EQ(animator->getBinding()[0], findProperty(stage.node->getPropertyTable(), string("Visible")));
}

TEST(KeyFrame, ACloneHasItsOwnValues)
{
    // Frame 1 jumps to 0 with easing 3, and the clone must carry these along with every setting
    // made below.
    const RefPtr<KeyFrame> original = makePositionFrames({{0.0f}, {100.0f, 1000, 0, 3}});
    original->setName(NameId("Move"));
    original->setTimeShift(-4);
    original->setTimeSpeed(1.5f);
    original->setPeriod(7);
    const auto copy = RefPtr<KeyFrame>::adopt(static_cast<KeyFrame*>(original->clone(nullptr, nullptr)));
    EXPECT_EQ(copy->getName(), NameId("Move"));
    EXPECT_EQ(copy->getTimeShift(), -4);
    EXPECT_EQ(copy->getTimeSpeed(), 1.5f);
    EXPECT_EQ(copy->getPeriod(), 7u);
    // The clone has its own property set and its own value objects, equal to the original's but
    // not shared.
    EXPECT_NE(copy->getProperties(), original->getProperties());
    ASSERT_EQ(copy->getFrames().size(), 2u);
    EXPECT_EQ(copy->getFrames()[1].g, 0);
    EXPECT_EQ(copy->getFrames()[1].i, 3);
    EXPECT_NE(copy->getFrames()[1].values[0], original->getFrames()[1].values[0]);
    EXPECT_TRUE(copy->getFrames()[1].values[0]->equals(*original->getFrames()[1].values[0]));
}

// ---- Reading ----

// A key-frame animator read from the "Animator" element xml.
RefPtr<KeyFrame> readKeyFrame(const std::string& xml)
{
    // The reader starts on the first element, so loadFromXml begins at the Animator tag.
    const RefPtr<XmlReader> reader = readerOnFirstElement(xml);
    auto animator = makeRef<KeyFrame>();
    animator->loadFromXml(reader.get(), nullptr, stringw(u"Animator"));
    return animator;
}

TEST(KeyFrame, EasingNumbersOutsideTheTableReadAsNone)
{
    struct Row
    {
        const char* attribute;
        s32 easing;
    };
    // Easing numbers 0 through 30 are kept; 31, negative numbers and a missing i all read as -1.
    const Row rows[] = {{"", -1}, {" i=\"31\"", -1}, {" i=\"-2\"", -1}, {" i=\"30\"", 30}, {" i=\"0\"", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attribute);
        const RefPtr<KeyFrame> animator =
            readKeyFrame(std::string("<Animator><KeyFrame t=\"5\"") + row.attribute + "/></Animator>");
        ASSERT_EQ(animator->getFrames().size(), 1u);
        EXPECT_EQ(animator->getFrames()[0].i, row.easing);
        // t and g do not depend on i: t is 5 and g falls back to kNone in every row.
        EXPECT_EQ(animator->getFrames()[0].t, 5u);
        EXPECT_EQ(animator->getFrames()[0].g, kNone);
    }
}

TEST(KeyFrame, AMissingValueIsReadFromTheEmptyTextAndNotTakenFromTheSet)
{
    const RefPtr<KeyFrame> animator = readKeyFrame("<Animator TimeSpeed=\"2.5\" TimeShift=\"-7\" Period=\"33\">"
                                                   "<KeyFrame t=\"1\"/>"
                                                   "<Properties><float Name=\"F\" Value=\"5\"/>"
                                                   "<vector3d Name=\"Position\" Value=\"1;2;3\"/></Properties>"
                                                   "<KeyFrame Value0=\"4\"/>"
                                                   "<KeyFrame t=\"9\" Value1=\"7;8;9\"/>"
                                                   "</Animator><After/>");
    // TimeSpeed, TimeShift and Period come from attributes of the Animator tag.
    EXPECT_EQ(animator->getTimeSpeed(), 2.5f);
    EXPECT_EQ(animator->getTimeShift(), -7);
    EXPECT_EQ(animator->getPeriod(), 33u);
    const array<KeyFrameEntry>& frames = animator->getFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(frames[0].values.empty()); // read before the set
    // Frames after the set get one value per entry. ValueN gives entry N's text, and a missing one
    // is parsed from empty text, so it reads "0" or "0;0;0", not the set's 5 or 1;2;3.
    ASSERT_EQ(frames[1].values.size(), 2u);
    EXPECT_EQ(test::textOf(*frames[1].values[0]), "4");
    EXPECT_EQ(test::textOf(*frames[1].values[1]), "0;0;0");
    EXPECT_EQ(test::textOf(*frames[2].values[0]), "0");
    EXPECT_EQ(test::textOf(*frames[2].values[1]), "7;8;9");
}

} // namespace
} // namespace qe
