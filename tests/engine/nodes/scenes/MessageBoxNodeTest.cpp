/*
 * Tests the message box scene. The fixture builds an "Ask" template on a ControlStage and opens a
 * box over the screen through showMessageBox. The tests check that the title, body and button
 * texts reach the template's parts. They check that clicking one of the box's direct "Button"
 * children closes the box and reports its index, and that clicks on other controls bubble on
 * unhandled. A ClosedLog on the screen collects the reported indices, and an EventRecorder on the
 * manager counts what bubbles past the box. The constructor adds both listeners and the destructor
 * removes them.
 */
#include "engine/nodes/scenes/MessageBoxNode.h"

#include "engine/core/system/EngineServices.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/scene/events/SceneEvents.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "tests/support/ControlStage.h"

#include <gtest/gtest.h>

#include <vector>

namespace qe {
namespace {

using test::ControlStage;

// Notes the button positions that MessageBoxClosedEvents carry.
class ClosedLog : public IEventListener
{
public:
    // Only closed events add an entry. Returning false leaves every event unhandled, so delivery
    // goes on past this listener.
    bool onEvent(Event* event) override
    {
        if (const auto* closed = eventCast<MessageBoxClosedEvent>(event))
            results.push_back(closed->buttonIndex);
        return false;
    }
    // Button indices in arrival order, one entry per closed box.
    std::vector<u32> results;
};

// The look "Ask" (300 x 150): a title and a body, three buttons named
// "Button" in a row at y 100 (each a "Key", 100 x 50, whose "Text" takes the
// pointer), a text named "Button", a button named "Other" and a "Panel"
// holding a button named "Button". The boxes open over the stage's screen,
// centred: at (250, 225).
class MessageBoxTest : public testing::Test
{
protected:
    MessageBoxTest()
    {
        registerStandardNodes(*EngineServices::instance()->getNodeFactory());
        BaseNode* key = stage.addTemplate("Key", vector3d(100, 50, 0));
        ControlStage::add<TextNode>(key, "Text", vector3d(), vector3d(100, 50, 0));

        BaseNode* ask = stage.addTemplate("Ask", vector3d(300, 150, 0));
        ControlStage::add<TextNode>(ask, "TitleText");
        ControlStage::add<TextNode>(ask, "BodyText");
        // The three buttons at x 0, 100 and 200 form the row whose positions the box reports as
        // indices 0, 1 and 2.
        for (f32 x : {0.0f, 100.0f, 200.0f})
            addKey(ask, "Button", x);
        // Decoys: a text with the button name, a button with another name, and a "Button" one
        // level down inside "Panel". None of them may join the box's buttons.
        ControlStage::add<TextNode>(ask, "Button");
        addKey(ask, "Other", 0);
        addKey(ControlStage::add<BaseNode>(ask, "Panel"), "Button", 0);

        // The screen, which owns the box, hears the closed events. The manager's recorder sees
        // what bubbles all the way up.
        stage.screen->addPreListener(&closed);
        stage.manager->addPreListener(&bubbled);
    }

    ~MessageBoxTest() override
    {
        // This runs before the members are destroyed, so both listeners are removed while the
        // stage's screen and manager still exist.
        stage.screen->removePreListener(&closed);
        stage.manager->removePreListener(&bubbled);
    }

    static void addKey(BaseNode* parent, const char* name, f32 x)
    {
        auto* button = ControlStage::add<ButtonNode>(parent, name, vector3d(x, 100, 0), vector3d(100, 50, 0));
        // Linking the button to "Key" is what gives it the "Text" child that later serves as its
        // text part.
        button->setTemplateName(NameId("Key"));
    }

    // A settled box over the screen with two button texts.
    MessageBoxNode* open()
    {
        // Only two texts are given for three buttons, so the third button gets an empty text. The
        // result is cast down to read MessageBoxNode state, and the drain lets the opening settle.
        IMessageBox* made = stage.screen->showMessageBox(NameId("Ask"), array<stringw>{stringw(u"Yes"), stringw(u"No")},
                                                         stringw(u"Title"), stringw(u"Body"));
        auto* box = static_cast<MessageBoxNode*>(made);
        stage.drain();
        return box;
    }

    ControlStage stage;
    ClosedLog closed;
    test::EventRecorder bubbled;
};

TEST_F(MessageBoxTest, TakesItsTextsAndButtonsFromTheTemplate)
{
    MessageBoxNode* box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getClassName(), stringw(u"MessageBoxNode"));
    EXPECT_TRUE(box->isKindOf(NodeTypeId::Scene));
    EXPECT_EQ(box->getPosition(), vector3d(250, 225, 0));
    ASSERT_TRUE(box->getTitlePart() && box->getBodyPart());
    EXPECT_EQ(box->getTitlePart()->getText(), stringw(u"Title"));
    EXPECT_EQ(box->getBodyPart()->getText(), stringw(u"Body"));

    // Only the three direct children that are buttons named "Button".
    const array<RefPtr<ButtonNode>>& buttons = box->getButtons();
    ASSERT_EQ(buttons.size(), 3u);
    const char16_t* texts[] = {u"Yes", u"No", u""};
    for (u32 i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->getParent(), box->getTemplateRoot());
        EXPECT_EQ(buttons[i]->getPosition().x, 100.0f * static_cast<f32>(i));
        EXPECT_EQ(buttons[i]->getText(), stringw(texts[i]));
        ASSERT_NE(buttons[i]->getTextPart(), nullptr);
        EXPECT_EQ(buttons[i]->getTextPart()->getText(), stringw(texts[i]));
        EXPECT_EQ(buttons[i]->getReferenceCount(), 2);
    }

    // Texts given later reach the parts at once.
    box->setTitle(stringw(u"New title"));
    box->setBody(stringw(u"New body"));
    // There are four texts for three buttons. Each button takes the text at its own index, and "D"
    // has no button to go to.
    box->setButtonTexts(array<stringw>{stringw(u"A"), stringw(u"B"), stringw(u"C"), stringw(u"D")});
    EXPECT_EQ(box->getTitlePart()->getText(), stringw(u"New title"));
    EXPECT_EQ(box->getBodyPart()->getText(), stringw(u"New body"));
    EXPECT_EQ(buttons[2]->getTextPart()->getText(), stringw(u"C"));
}

TEST_F(MessageBoxTest, AClickedButtonClosesTheBoxAndTheOwnerHearsWhichOne)
{
    // Held in a RefPtr so the box outlives its removal at the drain that follows the close.
    const RefPtr<SceneNode> box(open());
    ASSERT_TRUE(box);
    ASSERT_EQ(stage.manager->getInputScene(), box.get());
    // Precondition: open() left the box as the input scene with no transition running.
    ASSERT_FALSE(stage.manager->isInTransition(box.get()));

    // The box sits at (250, 225), so the click at (400, 350) lands at (150, 125) inside it. That
    // is in the row spanning y 100 to 150 and in x 100 to 200, which is the second button, index
    // 1.
    stage.click(250 + 150, 225 + 125);
    EXPECT_EQ(static_cast<MessageBoxNode*>(box.get())->getResultIndex(), 1);
    EXPECT_EQ(stage.manager->getInputScene(), stage.screen.get());
    EXPECT_EQ(closed.results, std::vector<u32>{1});
    EXPECT_EQ(box->getParent(), nullptr) << "removed at the drain after it closed";
    // Handled by the box: the click went no further.
    EXPECT_EQ(bubbled.takeCount(ControlActivatedEvent::kTypeId), 0);
}

TEST_F(MessageBoxTest, ClicksOfOtherControlsBubbleOn)
{
    const RefPtr<SceneNode> box(open());
    ASSERT_TRUE(box);
    const ControlNode* root = box->getTemplateRoot();
    // Both lookups start at the template root. The nested button is the Panel's first child, not a
    // child of the root.
    auto* nested = static_cast<ControlNode*>(root->findChild(NameId("Panel"), 1)->getChildren()[0]);
    auto* other = static_cast<ControlNode*>(root->findChild(NameId("Other"), 1));
    for (ControlNode* control : {nested, other}) {
        SCOPED_TRACE(control->getName().getName().c_str());
        // Cleared on each pass so it counts only that control's activation.
        bubbled.lines.clear();
        ASSERT_TRUE(control->click());
        stage.drain();
        EXPECT_EQ(bubbled.takeCount(ControlActivatedEvent::kTypeId), 1);
        // The box did not close: the result stays 0 and the box keeps the input.
        EXPECT_EQ(static_cast<MessageBoxNode*>(box.get())->getResultIndex(), 0);
        EXPECT_EQ(stage.manager->getInputScene(), box.get());
    }
    EXPECT_TRUE(closed.results.empty());
}

TEST_F(MessageBoxTest, IsNoFactoryClass)
{
    // The factory cannot make the class by its name.
    EXPECT_FALSE(getNodeFactory().isClassRegistered(stringw(u"MessageBoxNode")));
    // Clones stay boxes.
    const auto box = makeRef<MessageBoxNode>(ContentKey(), nullptr, nullptr);
    // adopt takes over the reference that clone returns instead of adding another.
    const RefPtr<BaseNode> clone = RefPtr<BaseNode>::adopt(box->clone(nullptr, nullptr));
    // The clone keeps both the MessageBox type id and the derived C++ type.
    EXPECT_EQ(clone->getNodeTypeId(), NodeTypeId::MessageBox);
    EXPECT_NE(dynamic_cast<MessageBoxNode*>(clone.get()), nullptr);
}

} // namespace
} // namespace qe
