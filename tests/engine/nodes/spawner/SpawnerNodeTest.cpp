/*
 * Tests SpawnerNode, which makes copies of named templates from a TemplateCollectionNode on a
 * timed schedule. The fixture builds a collection with a hidden LivingNode named Leaf at z 4 and a
 * plain child named Stone, and hands the collection and a scheduler to a recording scene manager.
 * spawner() attaches a new spawner to that manager and sets its template names. Random draws are
 * checked against a copy of randomStream taken before each spawn.
 */
#include "engine/nodes/spawner/SpawnerNode.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/scene/properties/PropertyDataProperties.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/ParticleTestSupport.h"
#include "tests/support/RecordingSceneManager.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::randomStream;

// A template class that takes the lifetime a spawner gives.
class LivingNode : public BaseNode
{
public:
    LivingNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
        : BaseNode(key, parent, sceneManager)
    {
    }

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<LivingNode>(parent, sceneManager);
    }

    const PropertyTable& getPropertyTable() const override
    {
        // Built once on first call and shared by every instance; it adds a LifeTime entry to
        // BaseNode's table, so a spawner can set lifeTime by name.
        static const PropertyTable table =
            makePropertyTable(BaseNode::getPropertyTable(), {fieldPropertyEntry<&LivingNode::lifeTime>("LifeTime")});
        return table;
    }

    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override
    {
        // Base values first, then lifeTime only when the source is also a LivingNode; otherwise
        // lifeTime is left as it was.
        BaseNode::copyValuesFrom(source, sceneManager);
        if (auto* other = dynamic_cast<LivingNode*>(source))
            lifeTime = other->lifeTime;
    }

    s32 lifeTime = -1;
};

class SpawnerNodeTest : public ::testing::Test
{
protected:
    SpawnerNodeTest()
    {
        templates = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
        auto living = makeRef<LivingNode>(ContentKey(), templates.get(), nullptr);
        living->setName(NameId("Leaf"));
        living->setVisible(false);
        // Leaf is hidden at z 4 in the collection; its copies are expected to be visible but to
        // keep that z.
        living->setPosition(vector3d(0, 0, 4));
        test::makeChild(templates.get(), "Stone");
        templates->onLoaded();
        manager.templateCollection = templates.get();
        manager.sceneScheduler = &scheduler;
    }

    RefPtr<SpawnerNode> spawner(const char* names = "Leaf")
    {
        auto made = makeRef<SpawnerNode>(ContentKey(), nullptr, nullptr);
        // Attaches to the recording manager, which supplies the template collection and the
        // scheduler, then sets the names to resolve.
        made->setSceneManager(&manager, test::fakeScene());
        made->setObjTemplate(string(names));
        return made;
    }

    Scheduler scheduler;
    test::RecordingSceneManager manager;
    RefPtr<TemplateCollectionNode> templates;
};

TEST_F(SpawnerNodeTest, SpawnsWholePeriodsAfterTheStartDelay)
{
    struct Case
    {
        const char* name;
        vector2d rate;
        vector2d delay;
        u32 step;
        std::vector<std::pair<u32, u32>> checks; // (steps taken, copies by then)
    };
    // Each case fixes the rate, so no draw varies it. At 2 a second the period is 500 ms: 16 steps
    // of 30 ms reach 480, 17 reach 510 and make the first copy, and 34 reach 1020 and make the
    // second. With a 1000 ms delay the timer starts at -1000, so the first copy comes at step 50,
    // exactly 1500 ms. At 10 a second, 350 ms steps make 3 copies and then 4 more by 700 ms.
    const Case cases[] = {
        {"two a second in 30 ms steps", {2, 2}, {0, 0}, 30, {{16, 0}, {17, 1}, {33, 1}, {34, 2}}},
        {"the delay comes before a whole period", {2, 2}, {1000, 1000}, 30, {{49, 0}, {50, 1}, {66, 1}, {67, 2}}},
        {"a long step spawns several at once", {10, 10}, {0, 0}, 350, {{1, 3}, {2, 7}}},
        {"a rate of zero spawns nothing", {0, 0}, {0, 0}, 30, {{100, 0}}},
        {"a negative rate spawns nothing", {-2, -2}, {0, 0}, 30, {{100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RefPtr<SpawnerNode> node = spawner();
        node->perSecondRange = c.rate;
        node->startDelayRange = c.delay;
        node->setEnabled(true);
        // Enabling registers the spawner with the manager's scheduler; disabling removes it and
        // zeroes the timer.
        EXPECT_EQ(node->getScheduler(), &scheduler);
        u32 steps = 0;
        for (const auto& [until, copies] : c.checks) {
            for (; steps < until; ++steps)
                EXPECT_TRUE(node->run(c.step));
            EXPECT_EQ(node->getChildren().size(), copies) << "after " << steps << " steps";
        }
        node->setEnabled(false);
        EXPECT_EQ(node->getScheduler(), nullptr);
        EXPECT_EQ(node->getSpawnTimer(), 0.0f);
    }
}

TEST_F(SpawnerNodeTest, TemplateNamesAreTrimmedAndResolvedInOrder)
{
    // Spaces, tabs and newlines are trimmed and empty entries dropped; Missing is not in the
    // fixture's collection, so 2 of the 3 names resolve.
    const RefPtr<SpawnerNode> node = spawner(" Stone ; ;\tMissing\n;Leaf;");
    EXPECT_EQ(node->getObjTemplate(), string("Stone;Missing;Leaf"));
    EXPECT_EQ(node->getTemplateCount(), 2u);

    // A new collection, brought by its event, replaces the templates.
    auto other = makeRef<TemplateCollectionNode>(ContentKey(), nullptr, nullptr);
    test::makeChild(other.get(), "Missing");
    other->onLoaded();
    ObjectTemplateEvent changed(other.get());
    // The handler returns false after taking the new collection, where only Missing resolves; the
    // attach event brings back the manager's collection, so Stone and Leaf resolve again.
    EXPECT_FALSE(node->onTemplatesChanged(&changed));
    EXPECT_EQ(node->getTemplateCount(), 1u);
    SceneAttachedEvent attached(&manager);
    EXPECT_FALSE(node->onSceneChanged(&attached));
    EXPECT_EQ(node->getTemplateCount(), 2u);
}

TEST_F(SpawnerNodeTest, EachCopyDrawsInItsOrder)
{
    const RefPtr<SpawnerNode> node = spawner("Stone;Leaf");
    node->lifeTimeRange = vector2d(100, 200);
    node->xDeltaRange = vector2d(0, 10);
    node->yDeltaRange = vector2d(20, 30);
    node->rotationDeltaRange = vector2d(0, 90);
    auto values = makeRef<Properties>();
    values->setColor(string("TintColor"), color(0xff00ff00u));
    values->setInt(string("Unknown"), 3); // a name the class lacks is passed over
    node->setObjectsProperties(values.get());

    for (int copy = 0; copy < 6; ++copy) {
        SCOPED_TRACE(copy);
        // expected copies the stream before the spawn and repeats its draws in the spawner's
        // order: template index, lifetime, y before x, then rotation.
        RandomGenerator expected = randomStream();
        const u32 index = expected.rangeInt(0, 1);
        auto draw = [&](f32 lo, f32 hi) { return lo + (hi - lo) * expected.nextFloat(); };
        const s32 lifeTime = static_cast<s32>(draw(100, 200));
        const f32 y = draw(20, 30);
        const f32 x = draw(0, 10);
        const f32 r = draw(0, 90);

        BaseNode* made = node->spawn(1);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->getParent(), node.get());
        EXPECT_EQ(made->getName(), NameId(index == 0 ? "Stone" : "Leaf"));
        EXPECT_TRUE(made->isVisible());
        EXPECT_TRUE(made->isNotSaved());
        EXPECT_EQ(made->getTintColor(), color(0xff00ff00u));
        EXPECT_EQ(made->getPosition().x, x);
        EXPECT_EQ(made->getPosition().y, y);
        EXPECT_EQ(made->getPosition().z, index == 0 ? 0.0f : 4.0f);
        EXPECT_EQ(made->getRotation().z, r);
        if (auto* living = dynamic_cast<LivingNode*>(made)) {
            EXPECT_EQ(living->lifeTime, lifeTime);
        }
        // The two streams give the same next value only if the spawner drew exactly as many
        // numbers as the copy did.
        EXPECT_EQ(randomStream().nextFloat(), expected.nextFloat());
    }
    EXPECT_EQ(node->spawn(0), nullptr);
    // A missing template makes spawn return null whatever the count.
    EXPECT_EQ(spawner("Missing")->spawn(3), nullptr);
}

TEST_F(SpawnerNodeTest, GhostCopiesAreLeftOutOfSavedScenes)
{
    for (bool ghost : {true, false}) {
        SCOPED_TRACE(ghost);
        const RefPtr<SpawnerNode> node = spawner("Stone");
        node->setSpawnedObjectGhost(ghost);
        node->spawn(2);
        test::XmlOutput out;
        node->saveToXml(&out.writer());
        const std::string text = out.text();
        size_t elements = 0;
        for (size_t at = text.find("<SceneNode"); at != std::string::npos; at = text.find("<SceneNode", at + 1))
            ++elements;
        // The count includes the spawner's own element, so 1 means neither of the two copies was
        // written and 3 means both were.
        EXPECT_EQ(elements, ghost ? 1u : 3u);
    }
}

TEST_F(SpawnerNodeTest, WarnsOnceWhenCopiesPileUp)
{
    test::LogCapture log;
    const RefPtr<SpawnerNode> node = spawner("Stone");
    // Spawning exactly kManyCopies logs nothing; going past it logs one warning, which the later
    // spawn of 5 does not repeat.
    node->spawn(static_cast<s32>(SpawnerNode::kManyCopies));
    EXPECT_EQ(log.lineCount(), 0u);
    node->spawn(1);
    node->spawn(5);
    ASSERT_EQ(log.lineCount(), 1u);
    EXPECT_TRUE(log.contains("WRN: "));
    EXPECT_EQ(node->getChildren().size(), SpawnerNode::kManyCopies + 6);
}

TEST_F(SpawnerNodeTest, PropertiesReadInTheirOrderAndWriteWhatDiffers)
{
    const RefPtr<SpawnerNode> plain = spawner("");
    auto empty = makeRef<Properties>();
    // A spawner with nothing set writes no more entries than BaseNode::writeProperties, so its own
    // starting values are left out.
    plain->writeProperties(*empty);
    auto base = makeRef<Properties>();
    plain->BaseNode::writeProperties(*base);
    EXPECT_EQ(empty->getCount(), base->getCount());

    auto values = makeRef<Properties>();
    values->setInt(string("LifeTime"), 5);
    auto set = makeRef<Properties>();
    set->setVector2d(string("ObjectsSpawnStartDelayRange"), vector2d(300, 300));
    set->setVector2d(string("ObjectsPerSecRange"), vector2d(4, 5));
    set->setString(string("ObjectsXDeltaRange"), string("1;2")); // another type reads as (0, 0)
    set->set(string("ObjectsProperties"), makeRef<CPropertyDataProperties>(values.get()));
    set->setString(string("ObjTemplate"), string("Leaf"));
    set->setBool(string("Enabled"), false);
    set->setInt(string("IsSpawnedObjectGhost"), 1); // another type reads as false

    const RefPtr<SpawnerNode> node = spawner("");
    node->xDeltaRange = vector2d(7, 7);
    node->readProperties(*set);
    EXPECT_EQ(node->getSpawnTimer(), 0.0f); // disabled after the delay was drawn
    EXPECT_EQ(node->perSecondRange, vector2d(4, 5));
    // The string entry resets the range that was 7;7 to 0;0 rather than leaving it alone.
    EXPECT_EQ(node->xDeltaRange, vector2d());
    // The node keeps the same Properties object, compared here by pointer.
    EXPECT_EQ(node->getObjectsProperties(), values.get());
    EXPECT_EQ(node->getTemplateCount(), 1u);
    EXPECT_FALSE(node->isEnabled());
    EXPECT_FALSE(node->isSpawnedObjectGhost());

    auto written = makeRef<Properties>();
    node->writeProperties(*written);
    // The six names are expected present, Enabled and IsSpawnedObjectGhost included although both
    // are false; the three ranges left at zero or never set are not written.
    for (const char* name : {"ObjTemplate", "IsSpawnedObjectGhost", "Enabled", "ObjectsSpawnStartDelayRange",
                             "ObjectsPerSecRange", "ObjectsProperties"})
        EXPECT_GE(written->indexOf(string(name)), 0) << name;
    for (const char* name : {"ObjectsLifeTimeRange", "ObjectsXDeltaRange", "ObjectsRotationDeltaRange"})
        EXPECT_LT(written->indexOf(string(name)), 0) << name;

    // Enabled without a delay entry still draws a start delay from the range.
    set->setBool(string("Enabled"), true);
    node->readProperties(*set);
    // The 300 ms start delay is drawn again and the timer starts at -300, so the first period
    // counts from the end of the delay.
    EXPECT_EQ(node->getSpawnTimer(), -300.0f);
    // Disabled again so the spawner leaves the scheduler before the test ends.
    node->setEnabled(false);
}

} // namespace
} // namespace qe
