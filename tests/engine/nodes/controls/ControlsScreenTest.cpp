// The controls in the node factory, and a screen of them read from a scene
// file (with its templates from another) that answers scripted input.

#include "engine/core/events/KeyCodes.h"
#include "engine/core/system/EngineServices.h"
#include "engine/nodes/controls/BackButtonNode.h"
#include "engine/nodes/controls/CheckBoxNode.h"
#include "engine/nodes/controls/ProgressBarNode.h"
#include "engine/nodes/controls/SliderNode.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/ControlStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::ControlStage;

// Each class name registered by registerStandardNodes creates a node whose class and type names
// equal that name and whose own type id is listed first. The node is also a kind of each listed
// ancestor and of Base, but never of Scene.
TEST(Controls, AreMadeByTheirClassNames)
{
    NodeFactory factory;
    registerStandardNodes(factory);
    struct Case
    {
        const char16_t* name;
        std::vector<u32> kinds; // its own id first
    };
    const Case cases[] = {
        {u"ButtonNode", {NodeTypeId::Button, NodeTypeId::Control}},
        {u"CheckBoxNode", {NodeTypeId::CheckBox, NodeTypeId::Button, NodeTypeId::Control}},
        {u"BackButtonNode", {NodeTypeId::BackButton, NodeTypeId::Button, NodeTypeId::Control}},
        {u"ProgressBarNode", {NodeTypeId::ProgressBar, NodeTypeId::BaseProgressBar, NodeTypeId::Control}},
        {u"SliderNode", {NodeTypeId::Slider, NodeTypeId::Control}},
    };
    for (const Case& c : cases) {
        const stringw name(c.name);
        SCOPED_TRACE(c.kinds[0]);
        // createNode hands back a new reference, and adopt takes it without adding another.
        const RefPtr<BaseNode> node = RefPtr<BaseNode>::adopt(factory.createNode(name, ContentKey()));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getClassName(), name);
        EXPECT_EQ(node->getTypeName(), name);
        EXPECT_EQ(node->getNodeTypeId(), c.kinds[0]);
        for (u32 kind : c.kinds)
            EXPECT_TRUE(node->isKindOf(kind)) << kind;
        EXPECT_TRUE(node->isKindOf(NodeTypeId::Base));
        EXPECT_FALSE(node->isKindOf(NodeTypeId::Scene));
    }
}

// Two templates: "Key" (100 x 40) wrapping a same-size "Text", and "Track" (200 x 40) with a
// "SlidingArea" over its full width and a 20-wide "Knob". A vector is written as "x;y;z".
const char kTemplates[] = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Key"/><vector3d Name="Bounds" Value="100;40;0"/></Properties>
    <SceneNode Type="TextNode">
      <Properties><string Name="Name" Value="Text"/><vector3d Name="Bounds" Value="100;40;0"/></Properties>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Track"/><vector3d Name="Bounds" Value="200;40;0"/></Properties>
    <SceneNode Type="TextNode">
      <Properties><string Name="Name" Value="SlidingArea"/><vector3d Name="Bounds" Value="200;40;0"/></Properties>
    </SceneNode>
    <SceneNode Type="BaseNode">
      <Properties><string Name="Name" Value="Knob"/><vector3d Name="Bounds" Value="20;40;0"/></Properties>
    </SceneNode>
  </SceneNode>
</SceneNode>
)";

// The "options" screen, 800 x 600, holds five controls stacked down the left edge. "load" uses no
// template: its "SlidingArea" and "Knob" are its own children.
const char kScreen[] = R"(<?xml version="1.0"?>
<SceneNode Type="SceneNode">
  <Properties><string Name="Name" Value="options"/><vector3d Name="Bounds" Value="800;600;0"/></Properties>
  <SceneNode Type="ButtonNode">
    <Properties>
      <string Name="Name" Value="play"/><vector3d Name="Position" Value="10;10;0"/>
      <vector3d Name="Bounds" Value="100;40;0"/><string Name="TemplateName" Value="Key"/>
      <stringw Name="Text" Value="Play"/>
    </Properties>
  </SceneNode>
  <SceneNode Type="CheckBoxNode">
    <Properties>
      <string Name="Name" Value="sound"/><vector3d Name="Position" Value="10;60;0"/>
      <vector3d Name="Bounds" Value="100;40;0"/><string Name="TemplateName" Value="Key"/>
      <bool Name="IsChecked" Value="true"/>
    </Properties>
  </SceneNode>
  <SceneNode Type="SliderNode">
    <Properties>
      <string Name="Name" Value="volume"/><vector3d Name="Position" Value="10;110;0"/>
      <vector3d Name="Bounds" Value="200;40;0"/><string Name="TemplateName" Value="Track"/>
      <float Name="Value" Value="20"/><float Name="DeltaValue" Value="10"/>
    </Properties>
  </SceneNode>
  <SceneNode Type="ProgressBarNode">
    <Properties>
      <string Name="Name" Value="load"/><vector3d Name="Position" Value="10;160;0"/>
      <float Name="MaxValue" Value="10"/><float Name="Value" Value="5"/><int Name="KnobType" Value="1"/>
    </Properties>
    <SceneNode Type="BaseNode">
      <Properties><string Name="Name" Value="SlidingArea"/><vector3d Name="Bounds" Value="200;10;0"/></Properties>
    </SceneNode>
    <SceneNode Type="BaseNode">
      <Properties><string Name="Name" Value="Knob"/><vector3d Name="Bounds" Value="10;10;0"/></Properties>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="BackButtonNode">
    <Properties>
      <string Name="Name" Value="back"/><vector3d Name="Position" Value="10;200;0"/>
      <vector3d Name="Bounds" Value="100;40;0"/><string Name="TemplateName" Value="Key"/>
      <stringw Name="Text" Value="Back"/>
    </Properties>
  </SceneNode>
</SceneNode>
)";

// Names the controls whose activation reaches the screen, and counts the
// value changes.
class ScreenLog : public IEventListener
{
public:
    // Returning false lets every event continue past the log.
    bool onEvent(Event* event) override
    {
        if (const auto* activated = eventCast<ControlActivatedEvent>(event))
            activations.push_back(activated->node->getName().getName().c_str());
        else if (eventCast<ValueChangedEvent>(event))
            ++changes;
        return false;
    }
    std::vector<std::string> activations;
    int changes = 0;
};

// The factory is registered on the engine's services so the loader can build nodes by their Type.
// The templates are loaded and set on the stage before showScene, so the controls find their
// templates when the screen is shown.
TEST(Controls, AScreenReadFromAFileAnswersInput)
{
    registerStandardNodes(*EngineServices::instance()->getNodeFactory());
    test::ContentWorld world;
    world.writeText("scenes/templates.qscn", kTemplates);
    world.writeText("scenes/options.qscn", kScreen);
    const auto templates =
        world.manager->loadAs<TemplateCollectionNode>(BaseNode::kContentType, stringw("scenes/templates.qscn"), false);
    const auto screen = world.manager->loadAs<SceneNode>(BaseNode::kContentType, stringw("scenes/options.qscn"), false);
    ASSERT_TRUE(templates && screen);

    ControlStage stage;
    stage.manager->setTemplateCollection(templates.get());
    ScreenLog log;
    screen->addPreListener(&log);
    ASSERT_TRUE(stage.manager->showScene(stage.screen.get(), screen.get(), NameId(), NameId(), false));
    // The queued events from showing the screen are delivered before the checks.
    stage.drain();

    auto* sound = dynamic_cast<CheckBoxNode*>(screen->findChild(NameId("sound"), 1));
    auto* volume = dynamic_cast<SliderNode*>(screen->findChild(NameId("volume"), 1));
    auto* load = dynamic_cast<ProgressBarNode*>(screen->findChild(NameId("load"), 1));
    ASSERT_TRUE(sound && volume && load);
    EXPECT_TRUE(sound->isChecked());
    ASSERT_NE(volume->getKnob(), nullptr);
    EXPECT_EQ(volume->getKnob()->getPosition().x, 36.0f) << "0.2 of the 180 pixels of room";

    // (60, 30) lies inside "play", which spans x 10 to 110 and y 10 to 50.
    stage.click(60, 30);
    EXPECT_EQ(log.activations, std::vector<std::string>{"play"});

    // (60, 80) lies inside "sound" (y 60 to 100), and the click unchecks it.
    stage.click(60, 80);
    EXPECT_FALSE(sound->isChecked());
    EXPECT_EQ(log.changes, 1);

    // x 110 is 100 pixels into the 200-wide "volume", halfway, so the value becomes 50. The Right
    // key then adds DeltaValue 10. Counting the click on "sound", the changes total 3.
    stage.down(10 + 100, 130);
    stage.up(10 + 100, 130);
    EXPECT_EQ(volume->getValue(), 50.0f);
    EXPECT_TRUE(volume->isFocused());
    stage.key(KeyCode::Right);
    EXPECT_EQ(volume->getValue(), 60.0f);
    EXPECT_EQ(log.changes, 3);

    // Placed when the screen was attached and its templates applied.
    EXPECT_EQ(load->getKnob()->getBounds().x, 100.0f);
    load->setValue(2);
    EXPECT_EQ(load->getKnob()->getBounds().x, 40.0f);

    // (60, 220) lies on "back". Its activation closes the screen and sends input back to the
    // stage's own screen.
    stage.click(60, 220);
    EXPECT_EQ(stage.manager->getInputScene(), stage.screen.get());
    EXPECT_EQ(screen->getParent(), nullptr) << "closed and removed";
    // The listener is removed while the log is still alive.
    screen->removePreListener(&log);
}

} // namespace
} // namespace qe
