/*
 * Tests BaseProgressBarNode's setters, which keep the range ordered and the value inside it, and
 * how ProgressBarNode places its "Knob" along its "SlidingArea". CountingBar replaces updateKnob
 * with a counter so the tests can see when a setter asks for placement. Bar builds a bar with both
 * parts as children and calls onLoaded, which lets the bar find its parts. The placement tests
 * cover moving and stretching knobs on tracks that lie across or stand up, an empty range, missing
 * parts, and looking for parts in the children first and then the template. Reading and cloning
 * keep values without checking them.
 */
#include "engine/nodes/controls/ProgressBarNode.h"

#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/ControlStage.h"

#include <gtest/gtest.h>

#include <limits>

namespace qe {
namespace {

using test::ControlStage;

// NaN stands for "no number" in the setter rows below.
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();

// A base bar that counts its knob updates.
class CountingBar : public BaseProgressBarNode
{
public:
    CountingBar() : BaseProgressBarNode(ContentKey(), nullptr, nullptr) {}
    // Counting the calls shows which setters ask for placement: accepted changes do, and so does a
    // setValue that leaves the value unchanged.
    void updateKnob() override { ++updates; }
    int updates = 0;
};

TEST(BaseProgressBarNode, SettersKeepTheRangeAndTheValueInIt)
{
    enum Op
    {
        Min,
        Max,
        Value
    };
    struct Case
    {
        Op op;
        f32 argument;
        f32 min, max, value;
        int updates;
    };
    // A fresh bar has the range 0 to 100 and the value 50. For example, setMinValue(60) raises the
    // value to 60, and setMaxValue(40) lowers it to 40. Rejected arguments change nothing and ask
    // for no update.
    const Case cases[] = {
        {Max, 0, 0, 100, 50, 0},                                     // not above the minimum
        {Min, 100, 0, 100, 50, 0},                                   // not below the maximum
        {Min, kNaN, 0, 100, 50, 0},                                  // no number
        {Max, kNaN, 0, 100, 50, 0},                                  //
        {Min, 60, 60, 100, 60, 1},                                   // the value is raised
        {Max, 40, 0, 40, 40, 1},                                     // the value is lowered
        {Min, -10, -10, 100, 50, 1},                                 //
        {Value, -5, 0, 100, 0, 1},                                   //
        {Value, 150, 0, 100, 100, 1}, {Value, kNaN, 0, 100, 100, 1}, // ends as the maximum
        {Value, 50, 0, 100, 50, 1},                                  // unchanged, updated all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " with " << c.argument);
        const auto bar = makeRef<CountingBar>();
        if (c.op == Min)
            bar->setMinValue(c.argument);
        else if (c.op == Max)
            bar->setMaxValue(c.argument);
        else
            bar->setValue(c.argument);
        EXPECT_EQ(bar->getMinValue(), c.min);
        EXPECT_EQ(bar->getMaxValue(), c.max);
        EXPECT_EQ(bar->getValue(), c.value);
        EXPECT_EQ(bar->updates, c.updates);
    }
}

TEST(BaseProgressBarNode, IsNoFactoryClassAndDoesNotClone)
{
    const auto bar = makeRef<CountingBar>();
    // clone gives null here, and the base class is not registered in the factory.
    EXPECT_EQ(bar->clone(nullptr, nullptr), nullptr);
    EXPECT_TRUE(bar->isKindOf(NodeTypeId::BaseProgressBar));
    EXPECT_TRUE(bar->isKindOf(NodeTypeId::Control));
    EXPECT_FALSE(getNodeFactory().isClassRegistered(stringw(u"BaseProgressBarNode")));
    // A value of the wrong type sets 0.
    bar->setProperty(string("Value"), makeStringWProperty(stringw(u"70")));
    EXPECT_EQ(bar->getValue(), 0.0f);
}

// A bar with the track at (10, 20) and a knob, as its own children.
struct Bar
{
    // The track sits at (10, 20, 3), and the knob's z of 7 must survive placement. The knob type
    // is set before onLoaded, which finds the parts.
    Bar(const vector3d& areaSize, const vector3d& knobSize, s32 knobType)
    {
        ControlStage::add<BaseNode>(bar.get(), "SlidingArea", vector3d(10, 20, 3), areaSize);
        knob = ControlStage::add<BaseNode>(bar.get(), "Knob", vector3d(0, 0, 7), knobSize);
        bar->setKnobType(knobType);
        bar->onLoaded();
    }

    RefPtr<ProgressBarNode> bar = makeRef<ProgressBarNode>(ContentKey(), nullptr, nullptr);
    BaseNode* knob = nullptr;
};

TEST(ProgressBarNode, PlacesTheKnobAlongTheTrack)
{
    const vector3d across(200, 10, 0);
    const vector3d standing(10, 200, 0);
    const vector3d square(50, 50, 0);
    struct Case
    {
        const char* name;
        vector3d area;
        vector3d knobSize;
        s32 knobType;
        f32 value;
        vector3d at;   // the knob's position afterwards
        vector3d size; // and its size
    };
    // Across: 200 - 20 = 180 pixels of room, and 25% of 180 is 45, placed after the track's x of
    // 10. A track taller than wide runs along y instead. A square track counts as across, with 50
    // - 10 = 40 of room. Stretch keeps the knob at the track's start and sets its length, for
    // example 200 * 0.25 = 50 and 200 * 0.75 = 150. Type 5 behaves like Move: 180 * 0.5 = 90.
    const Case cases[] = {
        {"moves across", across, {20, 10, 0}, ProgressKnob::Move, 25, {10 + 45, 0, 7}, {20, 10, 0}},
        {"moves up the standing track", standing, {10, 20, 0}, ProgressKnob::Move, 25, {0, 20 + 45, 7}, {10, 20, 0}},
        {"a square track is across", square, {10, 10, 0}, ProgressKnob::Move, 100, {10 + 40, 0, 7}, {10, 10, 0}},
        {"stretches across", across, {20, 10, 0}, ProgressKnob::Stretch, 25, {10, 0, 7}, {50, 10, 0}},
        {"stretches up", standing, {10, 20, 0}, ProgressKnob::Stretch, 75, {0, 20, 7}, {10, 150, 0}},
        {"other types move", across, {20, 10, 0}, 5, 50, {10 + 90, 0, 7}, {20, 10, 0}},
        {"no rounding", across, {20, 10, 0}, ProgressKnob::Move, 33.3f, {10 + 180 * 0.333f, 0, 7}, {20, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bar b(c.area, c.knobSize, c.knobType);
        b.bar->setValue(c.value);
        EXPECT_TRUE(b.knob->getPosition().equals(c.at, 1e-4f))
            << b.knob->getPosition().x << ";" << b.knob->getPosition().y;
        EXPECT_TRUE(b.knob->getBounds().equals(c.size, 1e-4f));
        // Placement marks the knob's transform as changed.
        EXPECT_TRUE(b.knob->isTransformChanged());
    }
}

TEST(ProgressBarNode, AnEmptyRangePutsTheKnobAtTheStart)
{
    for (s32 type : {ProgressKnob::Move, ProgressKnob::Stretch}) {
        SCOPED_TRACE(type);
        Bar b(vector3d(200, 10, 0), vector3d(20, 10, 0), type);
        Properties set;
        set.setFloat("MinValue", 30);
        set.setFloat("MaxValue", 30);
        set.setFloat("Value", 30);
        // readProperties stores min = max = 30 without the setters' checks. The range is then
        // empty, so the knob goes to the track's start (x 10). A stretched knob gets length 0,
        // while a moving knob keeps its 20.
        b.bar->readProperties(set);
        b.bar->setValue(30);
        EXPECT_EQ(b.knob->getPosition().x, 10.0f);
        EXPECT_EQ(b.knob->getBounds().x, type == ProgressKnob::Stretch ? 0.0f : 20.0f);
    }
}

TEST(ProgressBarNode, WithoutBothPartsNothingIsPlaced)
{
    const auto bar = makeRef<ProgressBarNode>(ContentKey(), nullptr, nullptr);
    BaseNode* knob = ControlStage::add<BaseNode>(bar.get(), "Knob", vector3d(1, 2, 3));
    bar->onLoaded();
    // Without a sliding area the value is still stored, but the knob stays where it was.
    bar->setValue(80);
    EXPECT_EQ(bar->getValue(), 80.0f);
    EXPECT_EQ(bar->getSlidingArea(), nullptr);
    EXPECT_EQ(knob->getPosition(), vector3d(1, 2, 3));
}

TEST(ProgressBarNode, PartsComeFromTheChildrenFirstThenTheTemplate)
{
    ControlStage stage;
    BaseNode* look = stage.addTemplate("Bar");
    ControlStage::add<BaseNode>(look, "SlidingArea", vector3d(0, 0, 0), vector3d(100, 10, 0));
    ControlStage::add<BaseNode>(look, "Knob", vector3d(0, 0, 0), vector3d(10, 10, 0));
    auto* bar = ControlStage::add<ProgressBarNode>(stage.screen.get(), "bar");
    BaseNode* ownKnob = ControlStage::add<BaseNode>(bar, "Knob", vector3d(), vector3d(20, 10, 0));
    bar->onLoaded();
    bar->setValue(100);
    // The bar's own "Knob" child is used, and the template is not looked at.
    EXPECT_EQ(bar->getKnob(), ownKnob);

    bar->setTemplateName(NameId("Bar"));
    EXPECT_EQ(bar->getKnob(), ownKnob);
    ASSERT_NE(bar->getSlidingArea(), nullptr);
    EXPECT_EQ(bar->getSlidingArea()->getParent(), bar->getTemplateRoot());
    // Placed as the template came: at the far end of the template's track.
    EXPECT_EQ(ownKnob->getPosition().x, 80.0f);

    // A part that dies is forgotten, not left dangling.
    bar->removeChild(ownKnob);
    EXPECT_EQ(bar->getKnob(), nullptr);
    // Setting a value after the knob is gone must not touch it.
    bar->setValue(10);
}

TEST(ProgressBarNode, FilesAndCopiesKeepValuesUnchecked)
{
    Bar b(vector3d(200, 10, 0), vector3d(20, 10, 0), ProgressKnob::Move);
    {
        Properties set;
        b.bar->writeProperties(set);
        for (const char* name : {"MinValue", "MaxValue", "Value", "KnobType"})
            EXPECT_EQ(set.indexOf(string(name)), -1) << name;
    }
    Properties set;
    set.setFloat("MinValue", 90);
    set.setFloat("MaxValue", 10);
    set.setFloat("Value", 500);
    set.setInt("KnobType", ProgressKnob::Stretch);
    // Reading skips the setters' checks: min 90 above max 10 and a value of 500 are kept as they
    // are.
    b.bar->readProperties(set);
    EXPECT_EQ(b.bar->getMinValue(), 90.0f);
    EXPECT_EQ(b.bar->getMaxValue(), 10.0f);
    EXPECT_EQ(b.bar->getValue(), 500.0f);
    EXPECT_EQ(b.bar->getKnobType(), ProgressKnob::Stretch);
    EXPECT_EQ(b.knob->getPosition(), vector3d(0, 0, 7)) << "reading places nothing";

    Properties written;
    b.bar->writeProperties(written);
    // KnobType is written as an int, and after the read at least the four values are written.
    EXPECT_EQ(written.get(string("KnobType"))->getTypeId(), CPropertyDataInt::kTypeId);
    EXPECT_EQ(written.getCount() >= 4, true);

    const RefPtr<BaseNode> clone = RefPtr<BaseNode>::adopt(b.bar->clone(nullptr, nullptr));
    auto* copy = dynamic_cast<ProgressBarNode*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMinValue(), 90.0f);
    EXPECT_EQ(copy->getValue(), 500.0f);
    EXPECT_EQ(copy->getKnobType(), ProgressKnob::Stretch);
    // The clone found its own copies of the parts.
    ASSERT_NE(copy->getKnob(), nullptr);
    EXPECT_EQ(copy->getKnob()->getParent(), copy);
}

} // namespace
} // namespace qe
