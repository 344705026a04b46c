// A screen made of a tab scene with an edit field on its second page, loaded
// from scene files through the content manager, switched in by a scene
// manager and driven by pointer and key events as the device gives them.

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/KeyCodes.h"
#include "engine/core/system/Timer.h"
#include "engine/nodes/edit/EditNode.h"
#include "engine/nodes/scenes/TabSceneNode.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/manager/SceneManager.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingEventSource.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

// Two looks for the template collection: FieldLook, a 200 by 20 box whose Text child uses the font
// SetUp writes and holds a Cursor node, and TabLook, a 50 by 20 box with a Face text. The font
// path climbs out of scenes/ to reach fonts/f.qfnt.
const char kTemplates[] = R"(<?xml version="1.0"?>
<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="FieldLook"/><vector3d Name="Bounds" Value="200;20;0"/></Properties>
    <SceneNode Type="TextNode">
      <Properties>
        <string Name="Name" Value="Text"/>
        <vector3d Name="Bounds" Value="200;20;0"/>
        <font Name="Font" Value="../fonts/f.qfnt"/>
      </Properties>
      <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Cursor"/></Properties></SceneNode>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="TabLook"/><vector3d Name="Bounds" Value="50;20;0"/></Properties>
    <SceneNode Type="TextNode">
      <Properties><string Name="Name" Value="Face"/><vector3d Name="Bounds" Value="50;20;0"/></Properties>
    </SceneNode>
  </SceneNode>
</SceneNode>
)";

// The first page starts active, and the selected page's button is hidden. TabLook's 50 by 20 size
// puts Tab1Button over x 0 to 50 and Tab2Button over x 60 to 110, so click(70, 10) hits the second
// button and click(10, 10) the first. FieldLook's box placed at 20;60 reaches x 220 and y 80, so
// click(21, 65) falls just inside the field's left edge.
const char kScreen[] = R"(<?xml version="1.0"?>
<SceneNode Type="TabSceneNode">
  <Properties>
    <string Name="Name" Value="Screen"/>
    <int Name="TabsCount" Value="2"/>
    <int Name="ActiveTabIndex" Value="0"/>
    <bool Name="HideTabButtonOnSelect" Value="true"/>
  </Properties>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Tab1"/></Properties>
    <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Label"/></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="Tab2"/></Properties>
    <SceneNode Type="EditNode">
      <Properties>
        <string Name="Name" Value="Name"/>
        <vector3d Name="Position" Value="20;60;0"/>
        <string Name="TemplateName" Value="FieldLook"/>
        <stringw Name="Text" Value="ab"/>
        <int Name="MaxTextLength" Value="4"/>
        <string Name="InputMask" Value="A"/>
      </Properties>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode">
    <Properties><string Name="Name" Value="Tab1Button"/><string Name="TemplateName" Value="TabLook"/></Properties>
  </SceneNode>
  <SceneNode Type="ControlNode">
    <Properties>
      <string Name="Name" Value="Tab2Button"/>
      <vector3d Name="Position" Value="60;0;0"/>
      <string Name="TemplateName" Value="TabLook"/>
    </Properties>
  </SceneNode>
</SceneNode>
)";

// Counts the tab switches finished and the edit field's changes that bubble
// up to the screen.
class ScreenEvents : public IEventListener
{
public:
    // Returns false after counting, so the listener only watches and never marks an event as
    // handled.
    bool onEvent(Event* event) override
    {
        if (event->getTypeId() == NodeEventId::TabSwitchFinished)
            ++switches;
        if (event->getTypeId() == NodeEventId::ValueChanged)
            ++changes;
        return false;
    }

    int switches = 0;
    int changes = 0;
};

class TabScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The standard node types go into the shared factory so the Type names in the scene files
        // can be built.
        registerStandardNodes(*EngineServices::instance()->getNodeFactory());
        world.writePng("fonts/page.png", 64, 16);
        std::string glyphs;
        const std::string letters = "abcdxyz";
        // Letter i of "abcdxyz" gets an 8-pixel cell on the 64 by 16 page: 'x', at index 4, gets
        // 32;0;40;10, and the seven cells end at x 56.
        for (std::size_t i = 0; i < letters.size(); ++i)
            glyphs += "<c c=\"" + letters.substr(i, 1) + "\" r=\"" + std::to_string(i * 8) + ";0;" +
                      std::to_string(i * 8 + 8) + ";10\"/>\n";
        world.writeText("fonts/f.qfnt", test::fontFile("page.png", glyphs));
        world.writeText("scenes/templates.qscn", kTemplates);
        world.writeText("scenes/screen.qscn", kScreen);
        // Installed as the device timer and refreshed, so the timer starts from the manual clock's
        // current time.
        setDeviceTimer(&timer);
        timer.refresh();
    }

    void TearDown() override
    {
        // The screen is still null if an assertion stopped the test before loading it.
        if (screen)
            screen->removePreListener(&screenEvents);
        // Clears the device timer so nothing keeps pointing at this fixture's timer once it is
        // destroyed.
        setDeviceTimer(nullptr);
    }

    template <typename T>
    RefPtr<T> load(const char* path)
    {
        // Each caller asserts the result, so a failed load ends the test at that point.
        return world.manager->loadAs<T>(BaseNode::kContentType, stringw(path), false);
    }

    // Delivers what the nodes queued, as the manager's task does, until
    // nothing more is queued.
    void settle()
    {
        // Eight zero-length runs bound the work, so a node that keeps queuing cannot hang the
        // test; the screen's absolute transforms are then brought up to date.
        for (int i = 0; i < 8; ++i)
            manager->run(0);
        screen->updateAbsoluteTransform();
    }

    void click(s32 x, s32 y)
    {
        const auto down = makeRef<MouseLeftDownEvent>(x, y, 0);
        manager->dispatch(EventRoute::Broadcast, down.get());
        const auto up = makeRef<MouseLeftUpEvent>(x, y, 0);
        manager->dispatch(EventRoute::Broadcast, up.get());
        settle();
    }

    void press(u32 keyCode, char16_t character)
    {
        const auto key = makeRef<KeyDownEvent>(character, keyCode);
        manager->dispatch(EventRoute::Broadcast, key.get());
        settle();
    }

    void typeText(const char16_t* text)
    {
        // Every character goes out with the LetterA key code, so only the character tells the
        // presses apart; the '1' in u"x1y" carries the same code as the letters.
        for (const char16_t* c = text; *c; ++c)
            press(KeyCode::LetterA, *c);
    }

    std::string fieldText() const { return test::narrowUtf8(field->getText()); }

    test::ContentWorld world;
    test::ManualClock clock;
    // clock and source are declared before timer and manager, which take their addresses, so they
    // are built first and destroyed last.
    Timer timer{&clock};
    test::RecordingEventSource source;
    RefPtr<SceneManager> manager = makeRef<SceneManager>(ContentKey(), nullptr, nullptr, &source);
    RefPtr<TabSceneNode> screen;
    EditNode* field = nullptr;
    ScreenEvents screenEvents;
};

TEST_F(TabScreenTest, AnswersScriptedInput)
{
    const RefPtr<TemplateCollectionNode> templates = load<TemplateCollectionNode>("scenes/templates.qscn");
    ASSERT_TRUE(templates);
    // The collection holding FieldLook and TabLook is handed to the manager before the screen is
    // loaded and switched in; the field is later expected to have a text part with a font.
    manager->setTemplateCollection(templates.get());
    screen = load<TabSceneNode>("scenes/screen.qscn");
    ASSERT_TRUE(screen);
    screen->addPreListener(&screenEvents);
    ASSERT_EQ(screen->getTabEntryCount(), 2u);
    // The cast is checked by the next assertion, which fails if the found node is not an edit
    // node.
    field = static_cast<EditNode*>(screen->getTab(1)->findChild(NameId("Name"), 1));
    ASSERT_TRUE(field && field->isKindOf(NodeTypeId::Edit));

    // Switched in: the first tab shows, its button is hidden, the field has
    // its parts and its text.
    ASSERT_TRUE(manager->switchScene(screen.get()));
    settle();
    EXPECT_EQ(screen->getActiveTabIndex(), 0);
    EXPECT_TRUE(screen->getTab(0)->isVisible());
    EXPECT_FALSE(screen->getTab(1)->isVisible());
    EXPECT_FALSE(screen->getTabButton(0)->isVisible());
    // Switching the screen in already finishes one tab switch, to the first page.
    EXPECT_EQ(screenEvents.switches, 1);
    ASSERT_TRUE(field->getTextPart());
    ASSERT_TRUE(field->getTextPart()->getFont());
    EXPECT_EQ(fieldText(), "ab");

    // The second tab's button shows its page.
    click(70, 10);
    EXPECT_EQ(screen->getActiveTabIndex(), 1);
    EXPECT_FALSE(screen->isSwitching());
    EXPECT_FALSE(screen->getTab(0)->isVisible());
    EXPECT_TRUE(screen->getTab(1)->isVisible());
    EXPECT_TRUE(screen->getTabButton(0)->isVisible());
    EXPECT_FALSE(screen->getTabButton(1)->isVisible());
    EXPECT_EQ(screenEvents.switches, 3) << "one from each page";

    // A press in the field focuses it and puts the caret at the start.
    click(21, 65);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(field->getCursorPart()->isVisible());
    EXPECT_EQ(field->getCaretColumn(), -1);

    // Letters go in up to the limit; a digit and Return are refused.
    clock.now += EditNode::kKeyLockTime + 1;
    timer.refresh();
    // Traced from "ab" with the caret at the start: x gives "xab", '1' is refused, y gives "xyab",
    // which is the limit of 4, Return is refused and z no longer fits; that makes two changes.
    typeText(u"x1y");
    press(KeyCode::Return, u'\r');
    typeText(u"z");
    EXPECT_EQ(fieldText(), "xyab");
    // End moves the caret past "xyab", so Backspace takes the final b, giving "xya" and the third
    // change.
    press(KeyCode::End, 0);
    press(KeyCode::Backspace, u'\b');
    EXPECT_EQ(fieldText(), "xya");
    EXPECT_EQ(screenEvents.changes, 3);

    // Back on the first tab the field, though focused, hears no keys.
    click(10, 10);
    EXPECT_EQ(screen->getActiveTabIndex(), 0);
    // 'd' has a glyph in the font, so the unchanged text is not down to a missing letter.
    typeText(u"d");
    EXPECT_EQ(fieldText(), "xya");
    EXPECT_EQ(screenEvents.changes, 3);
}

} // namespace
} // namespace qe
