/*
 * Tests how ButtonNode carries its text and image into the "Text" TextNode and "Image" SpriteNode
 * of whichever template it uses. The button keeps both values itself and writes them into the
 * parts each time a template applies, a setter runs, or a DictionaryChangedEvent arrives. Parts
 * whose class does not match are left unused. The property table, writing and reading back, and
 * cloning are also checked. The fixture registers three looks on a ControlStage and then puts a
 * button on the screen, and each test picks a look with setTemplateName.
 */
#include "engine/nodes/controls/ButtonNode.h"

#include "engine/scene/properties/Properties.h"
#include "tests/support/ControlStage.h"
#include "tests/support/NodeContentDoubles.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::ControlStage;

// A stage with two button looks: "LookA" and "LookB", each with a "Text"
// TextNode and an "Image" SpriteNode, and "Wrong", whose "Text" is a sprite
// and whose "Image" is a text.
class ButtonTest : public testing::Test
{
protected:
    // Every look is built once here. The tests then pick one by name, so all the part lookups go
    // through setTemplateName.
    ButtonTest()
    {
        for (const char* name : {"LookA", "LookB"}) {
            BaseNode* look = stage.addTemplate(name);
            ControlStage::add<TextNode>(look, "Text");
            ControlStage::add<SpriteNode>(look, "Image");
        }
        BaseNode* wrong = stage.addTemplate("Wrong");
        ControlStage::add<SpriteNode>(wrong, "Text");
        ControlStage::add<TextNode>(wrong, "Image");
        button = ControlStage::add<ButtonNode>(stage.screen.get(), "button");
    }

    ControlStage stage;
    ButtonNode* button = nullptr;
    // The test keeps its own reference to the image, and the reference counts checked below
    // include it.
    RefPtr<Image> picture = test::makePicture(4, 4);
    RefPtr<AtlasImage> image = test::makeWholeAtlasImage(picture.get());
};

TEST_F(ButtonTest, TextAndImageAreShownByEveryNewTemplateWithOneReferenceEach)
{
    button->setText(stringw(u"OK"));
    button->setImage(image.get());
    // No template has applied yet, so there is no text part. getText still returns "OK" because
    // the button holds the text itself.
    EXPECT_EQ(button->getTextPart(), nullptr);
    EXPECT_EQ(button->getText(), stringw(u"OK"));

    button->setTemplateName(NameId("LookA"));
    // Holding an extra reference keeps the first look's text part alive, so its count can be
    // checked after LookB replaces it.
    RefPtr<TextNode> oldText(button->getTextPart());
    ASSERT_TRUE(oldText);
    EXPECT_EQ(oldText->getText(), stringw(u"OK"));
    EXPECT_EQ(button->getImagePart()->getAtlasTexture(), image.get());

    // LookB is applied twice in a row. This shows that reapplying the current look still leaves
    // exactly one reference from the root and one from the button on each part.
    for (const char* look : {"LookB", "LookB", "LookA"}) {
        SCOPED_TRACE(look);
        button->setTemplateName(NameId(look));
        TextNode* text = button->getTextPart();
        SpriteNode* sprite = button->getImagePart();
        ASSERT_TRUE(text && sprite);
        // The parts are found as direct children of the template root.
        EXPECT_EQ(text->getParent(), button->getTemplateRoot());
        EXPECT_EQ(text->getText(), stringw(u"OK"));
        EXPECT_EQ(sprite->getAtlasTexture(), image.get());
        // The template root's reference and the button's.
        EXPECT_EQ(text->getReferenceCount(), 2);
        EXPECT_EQ(sprite->getReferenceCount(), 2);
        // This test's, the button's and the sprite's.
        EXPECT_EQ(image->getReferenceCount(), 3);
    }
    // The first look's part was let go by the root and by the button.
    EXPECT_EQ(oldText->getReferenceCount(), 1);

    // With a template applied, the setters go straight to the current parts.
    button->setText(stringw(u"Again"));
    button->setImage(nullptr);
    EXPECT_EQ(button->getTextPart()->getText(), stringw(u"Again"));
    EXPECT_EQ(button->getImagePart()->getAtlasTexture(), nullptr);
    // The count was 3. Clearing the image drops the button's reference and the sprite's, which
    // leaves only this test's reference.
    EXPECT_EQ(image->getReferenceCount(), 1);
}

// In "Wrong" the classes are swapped. The template root is still built with both children, but
// neither is taken as a part, and the text stays only on the button.
TEST_F(ButtonTest, PartsOfTheWrongClassAreIgnored)
{
    button->setText(stringw(u"OK"));
    button->setTemplateName(NameId("Wrong"));
    ASSERT_NE(button->getTemplateRoot(), nullptr);
    EXPECT_EQ(button->getTemplateRoot()->getChildren().size(), 2u);
    EXPECT_EQ(button->getTextPart(), nullptr);
    EXPECT_EQ(button->getImagePart(), nullptr);
    EXPECT_EQ(button->getText(), stringw(u"OK"));
}

// On a dictionary change the button writes its stored text back over the part's "changed". onEvent
// returns false, so the event is not consumed.
TEST_F(ButtonTest, ANewDictionaryPutsTheTextBackIntoItsPart)
{
    button->setText(stringw(u"OK"));
    button->setTemplateName(NameId("LookA"));
    button->getTextPart()->setText(stringw(u"changed"));
    const auto changed = makeRef<DictionaryChangedEvent>();
    EXPECT_FALSE(button->onEvent(changed.get()));
    EXPECT_EQ(button->getTextPart()->getText(), stringw(u"OK"));
}

// The button appends "Text" and "Image" after ControlNode's properties, at count - 2 and count -
// 1. An int given as Text is turned into "42". A wide string given as Image is accepted (the call
// returns true) but leaves the image null.
TEST(ButtonNode, PropertyTableTakesAnyValueAsTextAndOnlyImagesAsImage)
{
    const auto button = makeRef<ButtonNode>(ContentKey(), nullptr, nullptr);
    const PropertyTable& table = button->getPropertyTable();
    const s32 count = static_cast<s32>(table.size());
    EXPECT_EQ(findProperty(table, string("Text")), count - 2);
    EXPECT_EQ(findProperty(table, string("Image")), count - 1);
    EXPECT_EQ(table.size(), button->ControlNode::getPropertyTable().size() + 2);

    EXPECT_TRUE(button->setProperty(string("Text"), makeIntProperty(42)));
    EXPECT_EQ(button->getText(), stringw(u"42"));
    const RefPtr<Image> picture = test::makePicture(2, 2);
    const RefPtr<AtlasImage> image = test::makeWholeAtlasImage(picture.get());
    button->setImage(image.get());
    EXPECT_TRUE(button->setProperty(string("Image"), makeStringWProperty(stringw(u"pic.png"))));
    EXPECT_EQ(button->getImage(), nullptr);
}

// Text and image that were never set are not written. Once set, they survive a round trip through
// Properties and a clone. The "%Ok%" text comes back exactly as it was written.
TEST(ButtonNode, WritesWhatIsSetAndReadsItBack)
{
    const auto button = makeRef<ButtonNode>(ContentKey(), nullptr, nullptr);
    {
        Properties set;
        button->writeProperties(set);
        EXPECT_EQ(set.indexOf(string("Text")), -1);
        EXPECT_EQ(set.indexOf(string("Image")), -1);
    }
    const RefPtr<Image> picture = test::makePicture(2, 2);
    const RefPtr<AtlasImage> image = test::makeWholeAtlasImage(picture.get());
    button->setText(stringw(u"%Ok%"));
    button->setImage(image.get());
    Properties set;
    button->writeProperties(set);

    const auto copy = makeRef<ButtonNode>(ContentKey(), nullptr, nullptr);
    copy->readProperties(set);
    EXPECT_EQ(copy->getText(), stringw(u"%Ok%"));
    EXPECT_EQ(copy->getImage(), image.get());

    // A set without the two leaves them.
    Properties empty;
    copy->readProperties(empty);
    EXPECT_EQ(copy->getText(), stringw(u"%Ok%"));

    // clone returns a new reference, and adopt takes it over without adding another.
    const RefPtr<BaseNode> clone = RefPtr<BaseNode>::adopt(button->clone(nullptr, nullptr));
    auto* cloned = dynamic_cast<ButtonNode*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getText(), stringw(u"%Ok%"));
    EXPECT_EQ(cloned->getImage(), image.get());
}

} // namespace
} // namespace qe
