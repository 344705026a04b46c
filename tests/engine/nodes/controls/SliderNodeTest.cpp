#include "engine/nodes/controls/SliderNode.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/nodes/controls/ButtonNode.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/ControlStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qe {
namespace {

using test::ControlStage;

// A slider at (100, 100) on a stage. Its look "Across" (200 x 30): a frame
// over all of it, the track from (20, 5) to (180, 25), the step buttons to
// its left and right and a knob, each button being a "Step" (20 x 20) whose
// "Text" takes the pointer. "Standing" turns the track on end: (5, 20) to
// (25, 180). The screen notes the events that reach it.
class SliderTest : public testing::Test
{
protected:
    SliderTest()
    {
        BaseNode* step = stage.addTemplate("Step", vector3d(20, 20, 0));
        ControlStage::add<TextNode>(step, "Text", vector3d(), vector3d(20, 20, 0));
        makeLook("Across", vector3d(20, 5, 0), vector3d(160, 20, 0), vector3d(0, 5, 0), vector3d(180, 5, 0));
        makeLook("Standing", vector3d(5, 20, 0), vector3d(20, 160, 0), vector3d(5, 0, 0), vector3d(5, 180, 0));
        slider =
            ControlStage::add<SliderNode>(stage.screen.get(), "slider", vector3d(100, 100, 0), vector3d(200, 30, 0));
        slider->setTemplateName(NameId("Across"));
        stage.screen->addPreListener(&seen);
    }

    ~SliderTest() override { stage.screen->removePreListener(&seen); }

    void makeLook(const char* name, const vector3d& areaAt, const vector3d& areaSize, const vector3d& prevAt,
                  const vector3d& nextAt)
    {
        BaseNode* look = stage.addTemplate(name, vector3d(200, 200, 0));
        ControlStage::add<TextNode>(look, "Frame", vector3d(), vector3d(200, 200, 0));
        ControlStage::add<TextNode>(look, "SlidingArea", areaAt, areaSize);
        for (auto [part, at] :
             {std::pair{"PrevButton", prevAt}, std::pair{"NextButton", nextAt}, std::pair{"Knob", areaAt}}) {
            auto* button = ControlStage::add<ButtonNode>(look, part, at, vector3d(20, 20, 0));
            button->setTemplateName(NameId("Step"));
        }
    }

    // How many ValueChangedEvents reached the screen since the last call.
    int takeChanges() { return seen.takeCount(ValueChangedEvent::kTypeId); }

    ControlStage stage;
    SliderNode* slider = nullptr;
    test::EventRecorder seen;
};

TEST_F(SliderTest, TakesItsFourPartsFromTheTemplate)
{
    for (BaseNode* part :
         {slider->getSlidingArea(), slider->getKnob(), slider->getNextButton(), slider->getPrevButton()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getParent(), slider->getTemplateRoot());
        EXPECT_EQ(part->getReferenceCount(), 2);
    }
    RefPtr<BaseNode> oldKnob(slider->getKnob());
    slider->setTemplateName(NameId("Standing"));
    EXPECT_NE(slider->getKnob(), oldKnob.get());
    EXPECT_EQ(oldKnob->getReferenceCount(), 1);
}

TEST_F(SliderTest, KnobPositionAndLengthForEachKnobType)
{
    struct Case
    {
        s32 type;
        f32 pageSize;
        f32 value;
        f32 start; // across the track, from the template root's origin
        f32 length;
    };
    const Case cases[] = {
        {SliderKnob::Move, 0, 0, 20, 20},
        {SliderKnob::Move, 0, 100, 160, 20},
        {SliderKnob::Move, 0, 33.3f, 67, 20}, // 66.62, rounded to whole pixels
        {SliderKnob::Move, 100, 70, 20, 20},  // a page of the whole range stays at the start
        {SliderKnob::Move, 50, 25, 90, 20},   // 20 + 140 * 0.25 / 0.5
        {SliderKnob::Stretch, 0, 0, 20, 0},   //
        {SliderKnob::Stretch, 0, 100, 20, 160},
        {SliderKnob::Stretch, 0, 33.3f, 20, 160 * 0.333f}, // lengths are not rounded
        {SliderKnob::Page, 0, 0, 20, 25},                  // never below 25
        {SliderKnob::Page, 50, 50, 100, 80},
        {SliderKnob::Page, 300, 0, 20, 160}, // a share of at most 1 fills the track
        {7, 0, 100, 20, 20},                 // other types leave the knob
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " page " << c.pageSize << " value " << c.value);
        slider->setKnobType(c.type);
        slider->setPageSize(c.pageSize);
        slider->setValue(c.value);
        BaseNode* knob = slider->getKnob();
        EXPECT_EQ(knob->getPosition().x, c.start);
        EXPECT_EQ(knob->getPosition().y, 5.0f);
        EXPECT_NEAR(knob->getBounds().x, c.length, 1e-4f);
        // Put back for the next row.
        slider->setKnobType(SliderKnob::Move);
        knob->setPosition(vector3d(20, 5, 0));
        knob->setBounds(vector3d(20, 20, 0));
    }
    EXPECT_EQ(takeChanges(), 0) << "setters tell nobody";
}

TEST_F(SliderTest, KnobOnAStandingTrackMovesDown)
{
    slider->setTemplateName(NameId("Standing"));
    slider->setValue(100);
    EXPECT_EQ(slider->getKnob()->getPosition(), vector3d(5, 160, 0));
}

TEST_F(SliderTest, PressingAndDraggingWorkOnlyOverTheTrack)
{
    struct Case
    {
        s32 type;
        f32 pageSize;
        f32 at;    // pointer x along the track, from its start
        f32 value; // afterwards
    };
    const Case cases[] = {
        {SliderKnob::Move, 0, 0, 0},        // the track's edge counts as on it
        {SliderKnob::Move, 0, 160, 100},    // the far edge gives the maximum
        {SliderKnob::Move, 0, 80, 50},      //
        {SliderKnob::Page, 0, 160, 100},    //
        {SliderKnob::Page, 0, 0, 0},        //
        {SliderKnob::Stretch, 10, 160, 90}, // the maximum less a page
        {SliderKnob::Stretch, 0, 40, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " page " << c.pageSize << " at " << c.at);
        slider->setKnobType(c.type);
        slider->setPageSize(c.pageSize);
        slider->setValue(50);
        stage.down(120 + c.at, 110);
        EXPECT_EQ(slider->getValue(), c.value);
        EXPECT_EQ(takeChanges(), c.value != 50 ? 1 : 0);
        stage.up(120 + c.at, 110);
    }

    // Pressed off the track: no change, but moves onto it drag; moves off it
    // change nothing; after the release moves do nothing.
    slider->setKnobType(SliderKnob::Move);
    slider->setPageSize(0);
    slider->setValue(50);
    stage.down(110, 102);
    EXPECT_TRUE(slider->isPressed());
    EXPECT_EQ(slider->getValue(), 50.0f);
    stage.move(120 + 150, 110);
    EXPECT_EQ(slider->getValue(), 100.0f);
    stage.move(120 + 80, 102);
    EXPECT_EQ(slider->getValue(), 100.0f);
    stage.move(120 + 10, 110);
    EXPECT_EQ(slider->getValue(), 0.0f);
    EXPECT_EQ(takeChanges(), 2);
    stage.up(120 + 10, 110);
    stage.move(120 + 80, 110);
    EXPECT_EQ(slider->getValue(), 0.0f);
}

TEST_F(SliderTest, APressOnTheKnobStillMovesTheSlider)
{
    slider->setValue(0);
    // The knob sits at the track's start; pressing its middle, which the
    // knob itself takes, still drags the slider there.
    ASSERT_TRUE(stage.down(120 + 10, 110));
    EXPECT_TRUE(slider->isPressed());
    EXPECT_EQ(slider->getValue(), 0.0f);
    stage.move(120 + 80, 110);
    EXPECT_EQ(slider->getValue(), 50.0f);
}

TEST_F(SliderTest, StepButtonsStepByTheDeltaAndTellTheParent)
{
    slider->setDeltaValue(30);
    slider->setValue(50);
    stage.click(100 + 190, 115); // next
    EXPECT_EQ(slider->getValue(), 80.0f);
    stage.click(100 + 190, 115);
    EXPECT_EQ(slider->getValue(), 100.0f);
    EXPECT_EQ(takeChanges(), 2);
    stage.click(100 + 190, 115); // at the end: no change, no event
    EXPECT_EQ(slider->getValue(), 100.0f);
    EXPECT_EQ(takeChanges(), 0);
    stage.click(100 + 10, 115); // previous
    EXPECT_EQ(slider->getValue(), 70.0f);
    // The step button's activation goes on bubbling past the slider.
    EXPECT_NE(std::find(seen.lines.begin(), seen.lines.end(), std::to_string(ControlActivatedEvent::kTypeId)),
              seen.lines.end());
    EXPECT_EQ(takeChanges(), 1);
}

TEST_F(SliderTest, KeysAlongTheTrack)
{
    struct Case
    {
        const char* look;
        u32 key;
        f32 from;
        f32 to;
        bool handled;
    };
    const Case cases[] = {
        {"Across", KeyCode::End, 50, 100, true},     {"Across", KeyCode::Home, 50, 0, true},
        {"Across", KeyCode::End, 100, 100, true},    {"Across", KeyCode::Left, 50, 45, true},
        {"Across", KeyCode::Right, 50, 55, true},    {"Across", KeyCode::Up, 50, 50, false},
        {"Across", KeyCode::Down, 50, 50, false},    {"Across", KeyCode::Left, 0, 0, false},
        {"Across", KeyCode::Right, 100, 100, false}, {"Standing", KeyCode::Up, 50, 55, true},
        {"Standing", KeyCode::Down, 50, 45, true},   {"Standing", KeyCode::Left, 50, 50, false},
        {"Standing", KeyCode::Right, 50, 50, false}, {"Standing", KeyCode::Down, 0, 0, false},
        {"Across", KeyCode::Space, 50, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.look << " key " << c.key << " from " << c.from);
        slider->setTemplateName(NameId(c.look));
        slider->setValue(c.from);
        const auto key = makeRef<KeyDownEvent>(0, c.key);
        EXPECT_EQ(slider->onEvent(key.get()), c.handled);
        EXPECT_EQ(slider->getValue(), c.to);
        stage.drain();
        EXPECT_EQ(takeChanges(), c.to != c.from ? 1 : 0);
    }
}

TEST_F(SliderTest, KeysReachAFocusedSliderThroughTheScene)
{
    slider->setFocused(true);
    EXPECT_TRUE(stage.key(KeyCode::Home));
    EXPECT_EQ(slider->getValue(), 0.0f);
}

TEST(SliderNode, FilesAndCopiesKeepValuesUnchecked)
{
    const auto slider = makeRef<SliderNode>(ContentKey(), nullptr, nullptr);
    {
        Properties set;
        slider->writeProperties(set);
        for (const char* name : {"MinValue", "MaxValue", "Value", "DeltaValue", "KnobType"})
            EXPECT_EQ(set.indexOf(string(name)), -1) << name;
    }
    Properties set;
    set.setFloat("MinValue", 10);
    set.setFloat("MaxValue", 5);
    set.setFloat("Value", -3);
    set.setFloat("DeltaValue", 2);
    set.setInt("KnobType", SliderKnob::Page);
    slider->readProperties(set);
    slider->setPageSize(4);
    EXPECT_EQ(slider->getMinValue(), 10.0f);
    EXPECT_EQ(slider->getMaxValue(), 5.0f);
    EXPECT_EQ(slider->getValue(), -3.0f);
    EXPECT_EQ(slider->getPageShare(), 0.0f) << "an empty range has no page share";

    Properties written;
    slider->writeProperties(written);
    EXPECT_EQ(written.getCount(), set.getCount());

    const RefPtr<BaseNode> clone = RefPtr<BaseNode>::adopt(slider->clone(nullptr, nullptr));
    auto* copy = dynamic_cast<SliderNode*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMaxValue(), 5.0f);
    EXPECT_EQ(copy->getDeltaValue(), 2.0f);
    EXPECT_EQ(copy->getKnobType(), SliderKnob::Page);
    EXPECT_EQ(copy->getPageSize(), 0.0f) << "the page size is the list's, not copied";

    // Through the table the three values take the setters' checks.
    EXPECT_TRUE(copy->setProperty(string("MaxValue"), makeFloatProperty(1)));
    EXPECT_EQ(copy->getMaxValue(), 5.0f);
}

} // namespace
} // namespace qe
