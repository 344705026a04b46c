/*
 * Tests which visual state CheckBoxNode's template "Look" plays for each mix of the checked,
 * enabled, focused and hovered flags, along with the fallback table used when a state is missing.
 * It also checks that a click toggles the box and sends a ValueChangedEvent only when the control
 * accepts it, and it covers reading, writing and cloning of "IsChecked". The fixture builds the
 * "Full" and "PressOnly" templates from FakeStates and adds the box to the screen. An
 * EventRecorder is registered on the screen to count the events that bubble up.
 */
#include "engine/nodes/controls/CheckBoxNode.h"

#include "engine/scene/properties/Properties.h"
#include "tests/support/ControlStage.h"
#include "tests/support/FakeState.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::ControlStage;
using test::FakeState;

// Each of "Normal" and "Focus" appears unchecked and checked, each in a plain, Disable, Hover and
// KillHover form: 16 names in all.
const char* const kLooks[] = {
    "Normal",
    "Focus",
    "NormalDisable",
    "FocusDisable",
    "NormalHover",
    "NormalKillHover",
    "FocusHover",
    "FocusKillHover",
    "NormalCheck",
    "FocusCheck",
    "NormalCheckDisable",
    "FocusCheckDisable",
    "NormalCheckHover",
    "NormalCheckKillHover",
    "FocusCheckHover",
    "FocusCheckKillHover",
};

// A check box at (0, 0), 100 x 100, on a stage. Its look "Full" has a
// "Look" child with every visual state and a "Text" that takes the pointer;
// "PressOnly" has a "Look" whose one state is a "Press" that plays until
// finished. The screen notes the events that reach it.
class CheckBoxTest : public testing::Test
{
protected:
    CheckBoxTest()
    {
        BaseNode* full = stage.addTemplate("Full");
        BaseNode* look = ControlStage::add<BaseNode>(full, "Look");
        for (const char* name : kLooks)
            test::addFakeState(*look, name);
        ControlStage::add<TextNode>(full, "Text");
        BaseNode* pressOnly = stage.addTemplate("PressOnly");
        test::addFakeState(*ControlStage::add<BaseNode>(pressOnly, "Look"), "Press");
        ControlStage::add<TextNode>(pressOnly, "Text");

        box = ControlStage::add<CheckBoxNode>(stage.screen.get(), "box");
        // Registered as a pre-listener, so every event that reaches the screen is recorded.
        stage.screen->addPreListener(&seen);
    }

    // This runs before the members are destroyed, so the screen never keeps a pointer to the
    // recorder once the recorder is gone.
    ~CheckBoxTest() override { stage.screen->removePreListener(&seen); }

    // The state the template's "Look" plays.
    std::string look() const
    {
        // In both templates the first child of the root is "Look". "-" stands for no state
        // playing.
        const State* state = box->getTemplateRoot()->getChildren()[0]->getCurrentState();
        return state ? state->getName().getName().c_str() : "-";
    }

    ControlStage stage;
    CheckBoxNode* box = nullptr;
    test::EventRecorder seen;
};

TEST_F(CheckBoxTest, TheLookFollowsTheFlags)
{
    struct Case
    {
        bool checked, enabled, focused, hovered;
        const char* state;
    };
    const Case cases[] = {
        {true, true, true, true, "FocusCheckHover"},    {true, true, true, false, "FocusCheck"},
        {true, true, false, true, "NormalCheckHover"},  {true, true, false, false, "NormalCheck"},
        {true, false, true, true, "FocusCheckDisable"}, {true, false, false, false, "NormalCheckDisable"},
        {false, true, true, true, "FocusHover"},        {false, true, true, false, "Focus"},
        {false, true, false, true, "NormalHover"},      {false, true, false, false, "Normal"},
        {false, false, true, false, "FocusDisable"},    {false, false, false, true, "NormalDisable"},
    };
    box->setTemplateName(NameId("Full"));
    // Each row enables the box first, because a disabled box ignores hover. Hover and focus are
    // set next, and the row's enabled and checked flags are applied last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        box->setEnabled(true);
        box->setHovered(c.hovered);
        box->setFocused(c.focused);
        box->setEnabled(c.enabled);
        box->setChecked(c.checked);
        // A disabled box shows no hover. For example, the row {false, false, false, true} plays
        // "NormalDisable", not a hover state.
        EXPECT_EQ(look(), c.state);
    }
    // Queued events are delivered before they are counted.
    stage.drain();
    EXPECT_EQ(seen.takeCount(ValueChangedEvent::kTypeId), 0) << "setChecked tells nobody";
}

TEST_F(CheckBoxTest, HoverLook)
{
    struct Case
    {
        bool hovered, checked, focused;
        const char* state;
    };
    const Case cases[] = {
        {true, true, true, "FocusCheckHover"},      {true, true, false, "NormalCheckHover"},
        {true, false, true, "FocusHover"},          {true, false, false, "NormalHover"},
        {false, true, true, "FocusCheckKillHover"}, {false, true, false, "NormalCheckKillHover"},
        {false, false, true, "FocusKillHover"},     {false, false, false, "NormalKillHover"},
    };
    box->setTemplateName(NameId("Full"));
    // Taking the focus with the hover would hide the unfocused rows.
    box->setFocusOnHover(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Hover is first set to the opposite value, so the later setHovered is a real change.
        // Leaving hover plays the "KillHover" forms.
        box->setHovered(!c.hovered);
        box->setFocused(c.focused);
        box->setChecked(c.checked);
        box->setHovered(c.hovered);
        EXPECT_EQ(look(), c.state);
    }
    // Disabled, the hover changes nothing.
    box->setEnabled(false);
    const std::string disabled = look();
    box->setHovered(!box->isHovered());
    EXPECT_EQ(look(), disabled);
}

// Each state maps to the state tried in its place when a template lacks it. "NormalCheck" maps to
// an empty name, meaning nothing further is tried.
TEST(CheckBoxNode, FallbackStates)
{
    const char* const cases[][2] = {
        {"FocusCheck", "NormalCheck"},
        {"NormalCheckDisable", "NormalCheck"},
        {"FocusCheckDisable", "FocusCheck"},
        {"NormalCheckHover", "NormalCheck"},
        {"NormalCheckKillHover", "NormalCheck"},
        {"FocusCheckHover", "NormalCheckHover"},
        {"FocusCheckKillHover", "FocusCheck"},
        {"FocusHover", "NormalHover"}, // ControlNode's table
        {"Press", "Focus"},
        {"NormalCheck", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(CheckBoxNode::getFallbackState(NameId(c[0])), NameId(c[1]));
    }
}

// "PressOnly" has only "Press", and it plays until finished. The first click checks the box, marks
// a click pending and sends one ValueChangedEvent. Once the state finishes and the queue drains,
// one ControlActivatedEvent arrives and clicks work again.
TEST_F(CheckBoxTest, ClicksToggleOnlyWhenTheControlTakesThem)
{
    box->setTemplateName(NameId("PressOnly"));
    // Focus on hover is on by default.
    EXPECT_TRUE(box->isFocusOnHover());
    stage.click(50, 50);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isClickPending());
    EXPECT_EQ(seen.takeCount(ValueChangedEvent::kTypeId), 1);

    // "Press" still plays: the second click is refused and toggles nothing.
    stage.click(50, 50);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(seen.takeCount(ValueChangedEvent::kTypeId), 0);
    EXPECT_FALSE(box->click());

    // Finishing the fake state is what ends the pending click.
    static_cast<FakeState*>(box->getTemplateRoot()->getChildren()[0]->getCurrentState())->finish();
    stage.drain();
    EXPECT_EQ(seen.takeCount(ControlActivatedEvent::kTypeId), 1);
    stage.click(50, 50);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(seen.takeCount(ValueChangedEvent::kTypeId), 1);

    // A disabled box takes no click.
    box->setEnabled(false);
    stage.click(50, 50);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(CheckBoxTest, ACheckedBoxReadFromAFileShowsItOnceItsTemplateApplies)
{
    Properties set;
    set.setBool("IsChecked", true);
    // "IsChecked" is read before any template exists. The checked look appears as soon as "Full"
    // applies.
    box->readProperties(set);
    EXPECT_TRUE(box->isChecked());
    box->setTemplateName(NameId("Full"));
    EXPECT_EQ(look(), "NormalCheck");

    Properties written;
    box->writeProperties(written);
    ASSERT_NE(written.get(string("IsChecked")), nullptr);
    box->setChecked(false);
    Properties unchecked;
    box->writeProperties(unchecked);
    // "IsChecked" is written only while the box is checked.
    EXPECT_EQ(unchecked.indexOf(string("IsChecked")), -1);

    // Another type reads as false.
    set.setInt("IsChecked", 1);
    box->setChecked(true);
    box->readProperties(set);
    EXPECT_FALSE(box->isChecked());

    box->setChecked(true);
    // The clone keeps the checked flag, and a check box counts as a kind of button.
    const RefPtr<BaseNode> clone = RefPtr<BaseNode>::adopt(box->clone(nullptr, nullptr));
    auto* copy = dynamic_cast<CheckBoxNode*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isChecked());
    EXPECT_TRUE(copy->isKindOf(NodeTypeId::Button));
}

} // namespace
} // namespace qe
