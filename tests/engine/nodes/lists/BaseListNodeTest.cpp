// The list base (identity, template parts, copies of items) and a list
// screen read from a scene file that answers scripted input.

#include "engine/nodes/lists/BaseListNode.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/nodes/lists/ListNode.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "tests/engine/nodes/lists/ListScreen.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::ListScreen;
using Lines = std::vector<std::string>;

TEST(BaseListNode, IdentityAndFactory)
{
    NodeFactory factory;
    registerStandardNodes(factory);
    // Only the derived ListNode is registered; the base class has no factory entry.
    EXPECT_FALSE(factory.isClassRegistered(stringw(u"BaseListNode")));
    const RefPtr<BaseNode> made = RefPtr<BaseNode>::adopt(factory.createNode(stringw(u"ListNode"), ContentKey()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getClassName(), stringw(u"ListNode"));
    EXPECT_EQ(made->getNodeTypeId(), NodeTypeId::List);
    for (u32 kind : {NodeTypeId::List, NodeTypeId::BaseList, NodeTypeId::Control, NodeTypeId::Base})
        EXPECT_TRUE(made->isKindOf(kind)) << kind;
    EXPECT_FALSE(made->isKindOf(NodeTypeId::Slider));

    // A bare base list is circular by default. With no items, item queries answer null, an empty
    // name or false.
    const RefPtr<BaseListNode> base = makeRef<BaseListNode>(ContentKey(), nullptr, nullptr);
    EXPECT_EQ(base->getTypeName(), stringw(u"BaseListNode"));
    EXPECT_EQ(base->getNodeTypeId(), NodeTypeId::BaseList);
    EXPECT_FALSE(base->isKindOf(NodeTypeId::List));
    EXPECT_TRUE(base->isCircular());
    EXPECT_EQ(base->getItemData(0), nullptr);
    EXPECT_EQ(base->getItemTemplate(-1), NameId());
    EXPECT_FALSE(base->isItemEnabled(3));
}

TEST(ListEvents, IdsKindsAndCategory)
{
    const RefPtr<Event> events[] = {
        makeRef<ValueChangedEvent>(),         makeRef<ListSelectionChangedEvent>(), makeRef<ListItemClickedEvent>(),
        makeRef<ListItemCheckChangedEvent>(), makeRef<ListItemHoveredEvent>(),      makeRef<ListItemUnhoveredEvent>(),
    };
    // The six events have consecutive ids in the order listed, starting from this one.
    u32 id = 68;
    for (const RefPtr<Event>& event : events) {
        SCOPED_TRACE(id);
        EXPECT_EQ(event->getTypeId(), id);
        EXPECT_EQ(event->getCategoryMask(), EventCategory::Node);
        EXPECT_TRUE(event->isKindOf(id));
        EXPECT_TRUE(event->isKindOf(EventKind::Node));
        EXPECT_TRUE(event->isKindOf(EventKind::Any));
        // Each event is compared with an id that is not its own.
        EXPECT_FALSE(event->isKindOf(id == 68 ? 69 : 68));
        ++id;
    }
}

TEST(BaseListNode, PartsAreTheTemplatesDirectChildrenOnly)
{
    RefPtr<TemplateCollectionNode> look = test::makeListLook();
    BaseNode* parts = look->findTemplate(NameId("ListLook"));
    // The element moves one level down, the slider is replaced by a plain control.
    BaseNode* element = parts->findChild(NameId("Element"), 1);
    BaseNode* holder = test::addNode<BaseNode>(parts, "Holder");
    holder->addChild(element);
    parts->removeChild(parts->findChild(NameId("Slider"), 1));
    // A plain control named "Slider" does not count as the slider.
    test::addNode<test::HitButton>(parts, "Slider");
    ListScreen screen(look);
    ListNode* list = screen.addList(4);
    EXPECT_EQ(list->getElementTemplate(), nullptr);
    EXPECT_EQ(list->getElementCount(), 0);
    EXPECT_EQ(list->getSlider(), nullptr);
    EXPECT_NE(list->getPrevButton(), nullptr);
    EXPECT_NE(list->getNextButton(), nullptr);

    // With the element back in place the list shows its items; the template
    // itself stays hidden.
    ListScreen shown;
    ListNode* full = shown.addList(4);
    ASSERT_NE(full->getElementTemplate(), nullptr);
    EXPECT_FALSE(full->getElementTemplate()->isVisible());
    EXPECT_FALSE(full->getElementTemplate()->getCanBeHit());
    // Four items shown in three elements give the first three names.
    EXPECT_EQ(ListScreen::shown(*full), "item0 item1 item2");
}

TEST(BaseListNode, ACopyHoldsItsOwnReferencesAndNoSecondContainer)
{
    ListScreen screen;
    ListNode* source = screen.addList(3);
    const auto data = makeRef<ReferenceCounted>();
    source->getItem(1)->data = data;
    source->getItem(1)->value = data;
    source->getItem(2)->checked = true;
    source->setSelectedItem(2, false);

    RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(source->clone(nullptr, nullptr));
    auto* list = dynamic_cast<ListNode*>(copy.get());
    ASSERT_TRUE(list);
    // The five references are the test's own, plus data and value in the source and the same two
    // in the copy.
    EXPECT_EQ(data->getReferenceCount(), 5) << "ours, and value and data of both lists";
    EXPECT_EQ(list->getItemsCount(), 3);
    EXPECT_EQ(list->getSelectedItem(), 2);
    EXPECT_TRUE(list->isItemChecked(2));
    // The copy has only its element container as a child; it has no second one.
    EXPECT_EQ(list->getChildren().size(), 1u);
    EXPECT_EQ(list->getChildren()[0], list->getElementContainer());

    // Removing the source drops its two references, 5 to 3.
    screen.scene->removeChild(source);
    EXPECT_EQ(data->getReferenceCount(), 3);
    EXPECT_EQ(list->getItemData(1), data.get());
    copy.reset();
    // Dropping the copy drops the last two, leaving the test's own.
    EXPECT_EQ(data->getReferenceCount(), 1);
}

TEST(BaseListNode, TheElementsAreNeverWrittenToTheSceneFile)
{
    ListScreen screen;
    ListNode* list = screen.addList(2);
    ASSERT_EQ(list->getElementCount(), 3);
    test::XmlOutput out;
    list->saveToXml(&out.writer());
    const std::string text = out.text();
    // The saved XML holds neither element nodes nor any BaseNode-typed node, yet keeps the item
    // count.
    EXPECT_EQ(text.find("Element0"), std::string::npos);
    EXPECT_EQ(text.find("SceneNode Type=\"BaseNode\""), std::string::npos);
    EXPECT_NE(text.find("<int Name=\"ItemsCount\" Value=\"2\""), std::string::npos) << text;
}

// A screen of a list and an "Ok" button below it, with the list's look,
// as scene files give them.
const char kLook[] = R"(<SceneNode Type="TemplateCollectionNode">
  <SceneNode Type="BaseNode">
    <Properties><string Name="Name" Value="ListLook"/></Properties>
    <SceneNode Type="TestHitButton">
      <Properties>
        <string Name="Name" Value="Element"/>
        <vector3d Name="Bounds" Value="100;40;0"/>
      </Properties>
      <SceneNode Type="TextNode"><Properties><string Name="Name" Value="Text"/></Properties></SceneNode>
    </SceneNode>
    <SceneNode Type="TestHitButton">
      <Properties>
        <string Name="Name" Value="NextButton"/>
        <vector3d Name="Position" Value="70;-30;0"/>
        <vector3d Name="Bounds" Value="30;30;0"/>
      </Properties>
    </SceneNode>
  </SceneNode>
</SceneNode>
)";

// SelectedItem 3 is listed before ItemsCount 5, and the test checks that the selection survives
// this order. Bounds 120 over elements 40 high give three elements. Circular false together with
// NavDownObjectName lets Down at the last item move the focus to "Ok".
const char kScreen[] = R"(<SceneNode Type="SceneNode">
  <SceneNode Type="ListNode">
    <Properties>
      <string Name="Name" Value="Players"/>
      <vector3d Name="Position" Value="0;100;0"/>
      <vector3d Name="Bounds" Value="100;120;0"/>
      <string Name="NavDownObjectName" Value="Ok"/>
      <string Name="TemplateName" Value="ListLook"/>
      <int Name="SelectedItem" Value="3"/>
      <bool Name="Circular" Value="false"/>
      <int Name="ItemsCount" Value="5"/>
      <stringwArray Name="Strings"><stringw Value="Ann"/><stringw Value="Bob"/><stringw Value="Cy"/><stringw Value="Di"/><stringw Value="Ed"/></stringwArray>
    </Properties>
  </SceneNode>
  <SceneNode Type="TestHitButton">
    <Properties>
      <string Name="Name" Value="Ok"/>
      <vector3d Name="Position" Value="0;300;0"/>
    </Properties>
  </SceneNode>
</SceneNode>
)";

// Yields an empty result if the text does not parse or its Type names no registered class.
RefPtr<BaseNode> readNode(const char* text, NodeFactory& factory)
{
    RefPtr<XmlReader> reader = test::readerOnFirstElement(text);
    if (!reader)
        return RefPtr<BaseNode>();
    RefPtr<BaseNode> node =
        RefPtr<BaseNode>::adopt(factory.createNode(reader->getAttributeValue(stringw(u"Type")), ContentKey()));
    if (node)
        node->loadFromXml(reader.get(), &factory);
    return node;
}

TEST(ListScreenFile, ALoadedListAnswersScriptedInput)
{
    NodeFactory factory;
    registerStandardNodes(factory);
    // Registers the test button under the name the scene texts use.
    factory.registerNodeClass<test::HitButton>(stringw(u"TestHitButton"));
    const RefPtr<BaseNode> look = readNode(kLook, factory);
    const RefPtr<BaseNode> root = readNode(kScreen, factory);
    ASSERT_TRUE(look && root);
    ASSERT_TRUE(look->isKindOf(NodeTypeId::TemplateCollection));
    auto* list = dynamic_cast<ListNode*>(root->findChild(NameId("Players"), 1));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getSelectedItem(), 3) << "the count is read before the selection";
    EXPECT_EQ(list->getItemsCount(), 5);

    ListScreen screen(RefPtr<TemplateCollectionNode>(static_cast<TemplateCollectionNode*>(look.get())));
    screen.scene->addChild(root.get());
    const auto attached = makeRef<SceneAttachedEvent>(&screen.manager);
    // The broadcast attaches the screen to the manager, so the list can build its parts from the
    // look.
    root->dispatch(EventRoute::Broadcast, attached.get());
    screen.settle();
    ASSERT_EQ(list->getElementCount(), 3);
    EXPECT_EQ(ListScreen::shown(*list), "Ann Bob Cy");
    // take clears what was recorded during setup.
    screen.take();

    // A click on the first element, then down to the end and past it.
    screen.click(50, 120);
    EXPECT_EQ(list->getSelectedItem(), 0);
    for (int i = 0; i < 4; ++i)
        screen.key(KeyCode::Down);
    // Moving down to item 4 scrolls the top to 2, showing the last three names.
    EXPECT_EQ(list->getSelectedItem(), 4);
    EXPECT_EQ(list->getTopItem(), 2);
    EXPECT_EQ(ListScreen::shown(*list), "Cy Di Ed");
    // The list is not circular, so Down at the last item moves the focus to "Ok" and keeps the
    // selection.
    screen.key(KeyCode::Down);
    auto* ok = asControlNode(root->findChild(NameId("Ok"), 1));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isFocused());
    EXPECT_EQ(list->getSelectedItem(), 4);
    EXPECT_EQ(screen.take(), (Lines{"70 0 Element0", "68", "69 1", "69 2", "69 3", "69 4"}));

    // The next button cannot go further at the end, and scrolls back on.
    EXPECT_FALSE(asControlNode(list->getNextButton())->isEnabled());
    list->scrollTo(0);
    EXPECT_TRUE(asControlNode(list->getNextButton())->isEnabled());
    // The next button, at 70;-30 with bounds 30 under a list at y 100, covers 70 to 100 on both
    // axes; a click at 85,85 scrolls down by one.
    screen.click(85, 85);
    EXPECT_EQ(list->getTopItem(), 1);
    EXPECT_EQ(ListScreen::shown(*list), "Bob Cy Di");
    EXPECT_EQ(screen.take(), (Lines{"68"}));
}

} // namespace
} // namespace qe
