#include "engine/scene/nodes/NodeFactory.h"

#include "engine/core/system/EngineServices.h"
#include "engine/scene/nodes/BaseNode.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

std::string narrow(const stringw& text)
{
    return string(text).c_str();
}

// A node class of the tests' own, with its name as a static string.
class ProbeNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = 900;

    ProbeNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
        : BaseNode(key, parent, sceneManager)
    {
    }

    static const stringw& getStaticClassName()
    {
        static const stringw name(u"ProbeNode");
        return name;
    }
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }
};

// Creators that only count their calls: the registry under test decides
// which one runs, which the counts show.
int g_animatorCalls[2] = {0, 0};

Animator* countingAnimatorCreator0()
{
    ++g_animatorCalls[0];
    return nullptr;
}

Animator* countingAnimatorCreator1()
{
    ++g_animatorCalls[1];
    return nullptr;
}

int g_nodeCalls = 0;

BaseNode* countingNodeCreator(const ContentKey&)
{
    ++g_nodeCalls;
    return nullptr;
}

TEST(NodeFactory, EngineServicesOwnOneFactory)
{
    NodeFactory* factory = EngineServices::instance()->getNodeFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(&getNodeFactory(), factory);
    EXPECT_TRUE(factory->isClassRegistered(stringw(u"BaseNode")));
}

TEST(NodeFactory, CreatesABaseNodeWithTheKeyAndNoParentOrSceneManager)
{
    const ContentKey key(nullptr, stringw(u"NodeFactoryTest/base"));
    BaseNode* node = getNodeFactory().createNode(stringw(u"BaseNode"), key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getNodeTypeId(), 0u);
    EXPECT_EQ(node->getClassName(), stringw(u"BaseNode"));
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getSceneManager(), nullptr);
    EXPECT_EQ(node->getContentKey(), key);
    EXPECT_EQ(node->getReferenceCount(), 1);
    node->release();
}

// Holds for every class the engine factory knows, so each class that adds
// its registration line is checked here too.
TEST(NodeFactory, EveryRegisteredClassCreatesANodeThatAnswersItsName)
{
    const NodeFactory& factory = getNodeFactory();
    const ContentKey key(nullptr, stringw(u"NodeFactoryTest/each"));
    for (auto it = factory.getNodeClasses().getIterator(); !it.atEnd(); ++it) {
        const stringw& name = it->getKey();
        SCOPED_TRACE(narrow(name));
        BaseNode* node = factory.createNode(name, key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getClassName(), name);
        EXPECT_TRUE(node->isKindOf(node->getNodeTypeId()));
        EXPECT_TRUE(node->isKindOf(NodeTypeId::Base));
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(node->getSceneManager(), nullptr);
        EXPECT_EQ(node->getContentKey(), key);
        EXPECT_EQ(node->getReferenceCount(), 1);
        node->release();
    }
}

// Names compare as exact UTF-16 strings; and classes made elsewhere, the
// list bases and animator kinds are not node classes.
TEST(NodeFactory, UnknownNamesGiveNull)
{
    const char16_t* names[] = {
        u"basenode", u"BASENODE", u"BaseNodE", u"BaseNode ", u" BaseNode", u"BaseNod", u"BaseNodes", u"",
        u"SceneManager", u"MessageBoxNode", u"KeyFrame", u"SetProps", u"SetStates", u"Base",
    };
    const NodeFactory& factory = getNodeFactory();
    for (const char16_t* text : names) {
        const stringw name(text);
        SCOPED_TRACE(narrow(name));
        EXPECT_FALSE(factory.isClassRegistered(name));
        EXPECT_EQ(factory.createNode(name, ContentKey()), nullptr);
    }
}

TEST(NodeFactory, FirstRegistrationWins)
{
    NodeFactory factory;

    // A name the engine registered keeps the engine's creator.
    EXPECT_FALSE(factory.registerNodeClass<ProbeNode>(stringw(u"BaseNode")));
    BaseNode* node = factory.createNode(stringw(u"BaseNode"), ContentKey());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getNodeTypeId(), 0u);
    node->release();

    // A new name: the first creator stays, a later one is ignored.
    EXPECT_TRUE(factory.registerNodeClass<ProbeNode>());
    g_nodeCalls = 0;
    EXPECT_FALSE(factory.registerClass(stringw(u"ProbeNode"), &countingNodeCreator));
    node = factory.createNode(stringw(u"ProbeNode"), ContentKey());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getNodeTypeId(), ProbeNode::kNodeTypeId);
    EXPECT_EQ(node->getClassName(), stringw(u"ProbeNode"));
    EXPECT_EQ(g_nodeCalls, 0);
    node->release();

    // Letter case makes another name.
    EXPECT_TRUE(factory.registerClass(stringw(u"probenode"), &countingNodeCreator));
    EXPECT_EQ(factory.createNode(stringw(u"probenode"), ContentKey()), nullptr);
    EXPECT_EQ(g_nodeCalls, 1);
}

TEST(NodeFactory, NullCreatorsAreNotRegistered)
{
    NodeFactory factory;
    EXPECT_FALSE(factory.registerClass(stringw(u"Nothing"), nullptr));
    EXPECT_FALSE(factory.registerAnimator(stringw(u"Nothing"), nullptr));
    EXPECT_FALSE(factory.isClassRegistered(stringw(u"Nothing")));
    EXPECT_FALSE(factory.isAnimatorRegistered(stringw(u"Nothing")));

    // The name stays free for a real creator.
    EXPECT_TRUE(factory.registerNodeClass<ProbeNode>(stringw(u"Nothing")));
}

TEST(NodeFactory, AnimatorKindsAreASeparateRegistry)
{
    NodeFactory factory;
    g_animatorCalls[0] = 0;
    g_animatorCalls[1] = 0;

    EXPECT_TRUE(factory.registerAnimator(stringw(u"ProbeAnimator"), &countingAnimatorCreator0));
    EXPECT_FALSE(factory.registerAnimator(stringw(u"ProbeAnimator"), &countingAnimatorCreator1));
    EXPECT_TRUE(factory.isAnimatorRegistered(stringw(u"ProbeAnimator")));
    EXPECT_FALSE(factory.isClassRegistered(stringw(u"ProbeAnimator")));

    factory.createAnimator(stringw(u"ProbeAnimator"));
    EXPECT_EQ(g_animatorCalls[0], 1);
    EXPECT_EQ(g_animatorCalls[1], 0);

    // Not across registries, not with another letter case.
    EXPECT_EQ(factory.createNode(stringw(u"ProbeAnimator"), ContentKey()), nullptr);
    EXPECT_EQ(factory.createAnimator(stringw(u"BaseNode")), nullptr);
    EXPECT_EQ(factory.createAnimator(stringw(u"probeanimator")), nullptr);
    EXPECT_EQ(factory.createAnimator(stringw(u"")), nullptr);
    EXPECT_EQ(g_animatorCalls[0], 1);

    // A node class and an animator kind may share a name.
    EXPECT_TRUE(factory.registerAnimator(stringw(u"BaseNode"), &countingAnimatorCreator1));
    factory.createAnimator(stringw(u"BaseNode"));
    EXPECT_EQ(g_animatorCalls[1], 1);
    BaseNode* node = factory.createNode(stringw(u"BaseNode"), ContentKey());
    ASSERT_NE(node, nullptr);
    node->release();
}

} // namespace
} // namespace qe
