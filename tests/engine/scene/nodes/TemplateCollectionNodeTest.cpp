/*
 * Tests TemplateCollectionNode: once loaded, it indexes its children by name so that findTemplate
 * returns the first child of each name. It can be read from XML through the node factory.
 * instantiateTemplate replaces a target node's children, states and bounds with independent copies
 * of a template. The fixture builds a template with a nested child, an unlisted child and two
 * linked states, and a target holding an old running state to be replaced.
 */
#include "engine/scene/nodes/TemplateCollectionNode.h"

#include "engine/scene/nodes/NodeFactory.h"
#include "tests/support/FakeState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::addFakeState;
using test::childNames;
using test::FakeState;
using test::makeChild;

std::string nameOf(const BaseNode* node)
{
    // Returns "null" for a missing node, so a failed expectation prints something readable.
    return node ? node->getName().getName().c_str() : "null";
}

// The state names of node, in the order the map keeps them.
std::string stateNames(const BaseNode& node)
{
    std::string names;
    // Both sides of a comparison use this same iteration, so the map's order need not be known.
    for (auto it = node.getStates().getIterator(); !it.atEnd(); ++it) {
        if (!names.empty())
            names += " ";
        names += it->value->getName().getName().c_str();
    }
    return names;
}

// A collection whose children are the named templates, indexed as after loading.
RefPtr<TemplateCollectionNode> makeCollection(std::initializer_list<const char*> names)
{
    auto collection = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
    for (const char* name : names)
        makeChild(collection.get(), name);
    // onLoaded is called after the children are added, which is when the index is made.
    collection->onLoaded();
    return collection;
}

TEST(TemplateCollectionNode, IsASharedNodeOfItsOwnClass)
{
    const auto collection = makeCollection({});
    EXPECT_EQ(collection->getNodeTypeId(), 22u);
    EXPECT_TRUE(collection->isKindOf(22));
    EXPECT_TRUE(collection->isKindOf(0));
    EXPECT_FALSE(collection->isKindOf(6));
    EXPECT_EQ(collection->getClassName(), stringw(u"TemplateCollectionNode"));
    EXPECT_EQ(collection->getShareMode(), ContentShareMode::Shared);

    // A clone keeps the collection's own type id; the test releases the raw pointer it got.
    BaseNode* copy = collection->clone(nullptr, nullptr);
    EXPECT_EQ(copy->getNodeTypeId(), 22u);
    copy->release();
}

TEST(TemplateCollectionNode, TheFirstChildOfEachNameIsTheTemplate)
{
    // The second "A" is a duplicate, and "" checks that an empty name is indexed like any other.
    const auto collection = makeCollection({"A", "B", "A", ""});
    const array<BaseNode*>& children = collection->getChildren();
    ASSERT_EQ(children.size(), 4u);

    EXPECT_EQ(collection->findTemplate(NameId("A")), children[0]);
    EXPECT_EQ(collection->findTemplate(NameId("B")), children[1]);
    // The child with the empty name is found through the default NameId.
    EXPECT_EQ(collection->findTemplate(NameId()), children[3]);
    EXPECT_EQ(collection->findTemplate(NameId("C")), nullptr);
    // The index holds its own reference; the second A only the collection's.
    EXPECT_EQ(children[0]->getReferenceCount(), 2);
    EXPECT_EQ(children[2]->getReferenceCount(), 1);

    // A template taken out of the tree stays usable.
    BaseNode* b = children[1];
    // Removing the child drops the collection's reference; the index's reference keeps the node
    // alive and findable.
    collection->removeChild(b);
    EXPECT_EQ(collection->findTemplate(NameId("B")), b);
    EXPECT_EQ(b->getReferenceCount(), 1);
}

TEST(TemplateCollectionNode, ACollectionLoadedFromASceneFileIndexesItsChildren)
{
    const RefPtr<XmlReader> reader = test::readerOnFirstElement(
        "<SceneNode Type=\"TemplateCollectionNode\">"
        "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"Frame\"/></Properties></SceneNode>"
        "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" Value=\"Button\"/></Properties>"
        "</SceneNode>"
        "</SceneNode>");
    ASSERT_TRUE(reader);
    // The factory builds the node from its type name; loadFromXml then reads the children and
    // leaves the index usable.
    BaseNode* root = getNodeFactory().createNode(stringw(u"TemplateCollectionNode"), ContentKey());
    ASSERT_NE(root, nullptr);
    root->loadFromXml(reader.get(), &getNodeFactory());
    auto* collection = static_cast<TemplateCollectionNode*>(root);

    EXPECT_EQ(nameOf(collection->findTemplate(NameId("Frame"))), "Frame");
    const BaseNode* button = collection->findTemplate(NameId("Button"));
    ASSERT_NE(button, nullptr);
    // The second child was created as the ControlNode its Type attribute names.
    EXPECT_TRUE(button->isKindOf(6));
    root->release();
}

// The template "T": Bounds (40, 30), children a and b (a with its own child),
// a hidden part that is not copied, and states Open (next Idle) and Idle.
class InstantiateTemplateTest : public testing::Test
{
protected:
    InstantiateTemplateTest()
    {
        collection = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
        source = makeChild(collection.get(), "T");
        source->setBounds(vector3d(40, 30, 0));
        makeChild(makeChild(source, "a"), "a1");
        makeChild(source, "b");
        // The unlisted child is made by hand: marked as outside the child list, attached by its
        // parent link, and its creator's reference released.
        hidden = new BaseNode(ContentKey(), nullptr, nullptr);
        hidden->setNotInChildList(true);
        hidden->setParent(source);
        hidden->release();
        // Open names Idle as its next state, which the copy test checks.
        addFakeState(*source, "Open", "Idle");
        addFakeState(*source, "Idle");
        collection->onLoaded();

        target = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
        makeChild(target.get(), "old");
        old = addFakeState(*target, "Old");
        // Old is started, so instantiation has a running state to stop.
        target->setState(NameId("Old"), nullptr, NameId());
    }

    // An unlisted child is held through its parent link, which its maker
    // lets go of.
    ~InstantiateTemplateTest() override { hidden->release(); }

    RefPtr<TemplateCollectionNode> collection;
    BaseNode* source = nullptr;
    BaseNode* hidden = nullptr;
    RefPtr<BaseNode> target;
    FakeState* old = nullptr;
};

TEST_F(InstantiateTemplateTest, TheTargetBecomesACopyOfTheTemplate)
{
    // An extra reference keeps old alive after the target drops it, so stopCount can still be
    // read.
    old->addReference();
    ASSERT_TRUE(collection->instantiateTemplate(NameId("T"), target.get()));

    // The old content was stopped, then dropped.
    EXPECT_EQ(old->stopCount, 1);
    // Only the test's own reference is left, so the target let go of the old state.
    EXPECT_EQ(old->getReferenceCount(), 1);
    old->release();

    EXPECT_EQ(childNames(*target), "a b");
    EXPECT_EQ(childNames(*target->getChildren()[0]), "a1");
    EXPECT_EQ(stateNames(*target), stateNames(*source));
    for (auto it = target->getStates().getIterator(); !it.atEnd(); ++it) {
        SCOPED_TRACE(it->value->getName().getName().c_str());
        // Each state in the target is a new object, yet its next-state link equals the template's.
        EXPECT_NE(it->value, source->findState(it->key));
        EXPECT_EQ(it->value->getNextState(), source->findState(it->key)->getNextState());
    }
    EXPECT_TRUE(target->getBounds().equals(vector3d(40, 30, 0), 0.0f));
    // Taking over the template's bounds marks the transform as changed.
    EXPECT_TRUE(target->isTransformChanged());

    // The template is unchanged, and copies are independent of each other.
    EXPECT_EQ(childNames(*source), "a b");
    const auto second = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
    ASSERT_TRUE(collection->instantiateTemplate(NameId("T"), second.get()));
    // Renaming a child of the first copy must not affect the second copy or the template.
    target->getChildren()[0]->setName(NameId("changed"));
    EXPECT_EQ(childNames(*second), "a b");
    EXPECT_EQ(childNames(*source), "a b");
}

TEST_F(InstantiateTemplateTest, WithoutATemplateTheTargetIsLeftEmpty)
{
    struct Case
    {
        const char* name;
        NameId templateName;
        bool result;
    };
    // Both cases clear the target. The empty name still returns true, while a missing name returns
    // false.
    const Case cases[] = {
        {"the empty name", NameId(), true},
        {"a name the collection lacks", NameId("Missing"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An old child and state are added again on each pass, so each case starts from a filled
        // target.
        makeChild(target.get(), "old");
        addFakeState(*target, "Old");
        EXPECT_EQ(collection->instantiateTemplate(c.templateName, target.get()), c.result);
        EXPECT_TRUE(target->getChildren().empty());
        EXPECT_TRUE(target->getStates().empty());
        EXPECT_EQ(target->getCurrentState(), nullptr);
    }
    // A null target fails even for a name that exists.
    EXPECT_FALSE(collection->instantiateTemplate(NameId("T"), nullptr));
}

} // namespace
} // namespace qe
