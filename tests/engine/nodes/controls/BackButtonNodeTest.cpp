/*
 * Checks BackButtonNode in a ControlStage. A click on the button in a scene shown over the stage's
 * screen hands input to the screen at once and plays NavBackFrom on that scene and NavBackTo on
 * the screen. Once both states finish, the scene is removed. playing() returns a part's current
 * fake state only while it is running. With no scene to go back to, or with no scene manager, a
 * click does nothing and the event is not consumed.
 */
#include "engine/nodes/controls/BackButtonNode.h"

#include "tests/support/ControlStage.h"
#include "tests/support/FakeState.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::ControlStage;
using test::FakeState;

// A stage whose screen A has a part that plays "NavBackTo" until finished,
// and a look "Back" (100 x 100) whose "Text" takes the pointer.
class BackButtonTest : public testing::Test
{
protected:
    BackButtonTest()
    {
        ControlStage::add<TextNode>(stage.addTemplate("Back"), "Text");
        test::addFakeState(*ControlStage::add<BaseNode>(stage.screen.get(), "part"), "NavBackTo");
    }

    BackButtonNode* addBackButton(BaseNode* scene)
    {
        auto* button = ControlStage::add<BackButtonNode>(scene, "back");
        button->setTemplateName(NameId("Back"));
        return button;
    }

    // Returns null when the part has no current state or its state has stopped running.
    static FakeState* playing(BaseNode* scene)
    {
        auto* state = static_cast<FakeState*>(scene->findChild(NameId("part"), 1)->getCurrentState());
        return state && state->running ? state : nullptr;
    }

    ControlStage stage;
};

TEST_F(BackButtonTest, ClosesTheSceneOnShowBackToTheOneBelow)
{
    const auto b = makeRef<SceneNode>(ContentKey(), nullptr, nullptr);
    b->setBounds(vector3d(800, 600, 0));
    test::addFakeState(*ControlStage::add<BaseNode>(b.get(), "part"), "NavBackFrom");
    addBackButton(b.get());
    ASSERT_TRUE(stage.manager->showScene(stage.screen.get(), b.get(), NameId(), NameId(), false));
    // Runs the show transition to its end so that the click below meets a settled scene.
    stage.drain();
    ASSERT_EQ(stage.manager->getInputScene(), b.get());
    ASSERT_FALSE(stage.manager->isInTransition(b.get()));

    // The point lies inside the 100 x 100 template, whose Text takes the pointer.
    stage.click(50, 50);
    EXPECT_EQ(stage.manager->getInputScene(), stage.screen.get());
    ASSERT_TRUE(playing(b.get()));
    EXPECT_EQ(playing(b.get())->getName(), NameId("NavBackFrom"));
    ASSERT_TRUE(playing(stage.screen.get()));
    EXPECT_EQ(playing(stage.screen.get())->getName(), NameId("NavBackTo"));

    playing(b.get())->finish();
    playing(stage.screen.get())->finish();
    stage.drain();
    // The scene is detached and gone from the manager, so only the screen remains.
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(stage.manager->getChildren().size(), 1u);
}

TEST_F(BackButtonTest, DoesNothingWithoutASceneToGoBackTo)
{
    BackButtonNode* button = addBackButton(stage.screen.get());
    stage.click(50, 50);
    EXPECT_FALSE(button->isClickPending());
    EXPECT_EQ(stage.manager->getInputScene(), stage.screen.get());
    EXPECT_FALSE(stage.manager->isInTransition(stage.screen.get()));
    EXPECT_EQ(playing(stage.screen.get()), nullptr);

    // Nor without a scene manager; the event goes on bubbling in both cases.
    const auto loose = makeRef<BackButtonNode>(ContentKey(), nullptr, nullptr);
    // The same activation event is sent to the loose button and to the screen's button, and each
    // returns false.
    const auto clicked = makeRef<ControlActivatedEvent>(loose.get());
    EXPECT_FALSE(loose->onEvent(clicked.get()));
    EXPECT_FALSE(button->onEvent(clicked.get()));
}

} // namespace
} // namespace qe
