/*
 * Renders a SceneManager through a recording video driver and checks three things: the order in
 * which fake sprites draw, which nodes are skipped, and how the quad batcher and the scissor
 * behave around clipping groups. The fixture builds scenes and sprites on one manager, and every
 * sprite appends its name to the shared log as it draws. render() runs one pass, then returns and
 * clears that log, so each call checks exactly one pass.
 */
#include "engine/scene/manager/SceneManager.h"

#include "engine/scene/nodes/SceneNode.h"
#include "engine/video/driver/QuadBatcher.h"
#include "tests/support/FakeSpriteNode.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::FakeSpriteNode;
using test::RecordedDraw;
using test::RecordingVideoDriver;

// Joins the names with single spaces and no leading or trailing separator, so {"a", "b"} gives "a
// b" and an empty list gives "".
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + name;
    return text;
}

// A manager whose scenes hold sprites that log their names as they draw.
class RenderPassTest : public testing::Test
{
protected:
    RenderPassTest()
    {
        material.type = MaterialType::SpriteColorModulate;
        // Declared after texture, so the texture the first layer points at is built before the
        // material and outlives it.
        material.layers[0].texture = &texture;
    }
    // The driver is created with a raw new, and this release drops the fixture's reference to it.
    ~RenderPassTest() override { driver->release(); }

    SceneNode* addScene()
    {
        auto* scene = new SceneNode(ContentKey(), manager.get(), nullptr);
        // Dropping the creation reference leaves the scene held by the manager it was created
        // under, so the returned pointer is borrowed.
        scene->release();
        return scene;
    }

    // A sprite under parent at depth z (relative to the parent's) with key.
    FakeSpriteNode* addSprite(BaseNode* parent, const char* name, u32 key, f32 z, const Material* drawn = nullptr)
    {
        auto* sprite = new FakeSpriteNode(parent, name, key, drawn);
        // In sorted passes, depth accumulates through parents: a sprite at z 0 under a parent at z
        // 2 sorts at depth 2.
        sprite->setPosition(vector3d(0, 0, z));
        sprite->log = &log;
        sprite->release();
        return sprite;
    }

    std::string render()
    {
        manager->render(driver);
        // The log is cleared after joining, so a later render() reports only its own pass.
        const std::string order = joined(log);
        log.clear();
        return order;
    }

    RecordingVideoDriver* driver = new RecordingVideoDriver;
    test::FakeTextureResource texture;
    Material material;
    std::vector<std::string> log;
    RefPtr<SceneManager> manager = makeRef<SceneManager>(ContentKey(), nullptr, nullptr);
};

TEST_F(RenderPassTest, ItemsAreDrawnInCollectionOrderOrByDepthThenTexture)
{
    SceneNode* first = addScene();
    FakeSpriteNode* a = addSprite(first, "a", 5, 2);
    addSprite(a, "a1", 3, 0);
    addSprite(first, "b", 0, 1);
    SceneNode* second = addScene();
    addSprite(second, "c", 4, 2);
    addSprite(second, "d", 7, 1);

    struct Case
    {
        bool sort;
        const char* order;
    };
    // Sorted trace: depths are a 2, a1 2+0=2, b 1, c 2, d 1. Depth 1 holds b (key 0) and d (key
    // 7), giving "b d". Depth 2 holds a1 (3), c (4) and a (5), giving "a1 c a".
    const Case cases[] = {
        {false, "a a1 b c d"}, // scenes in child order, parents before children
        {true, "b d a1 c a"},  // depth 1 then 2; within one depth by key, 0 first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort ? "sorted" : "unsorted");
        manager->setSortByDepth(c.sort);
        EXPECT_EQ(render(), c.order);
        // Each pass collects anew.
        EXPECT_EQ(render(), c.order);
    }
}

TEST_F(RenderPassTest, HiddenSubtreesAndAMissingDriverDrawNothing)
{
    manager->setSortByDepth(true);
    SceneNode* scene = addScene();
    FakeSpriteNode* a = addSprite(scene, "a", 1, 0);
    addSprite(a, "a1", 1, 0);
    addSprite(scene, "b", 1, 0);

    a->setVisible(false);
    // Hiding a also drops its child a1.
    EXPECT_EQ(render(), "b");
    scene->setVisible(false);
    EXPECT_EQ(render(), "");

    scene->setVisible(true);
    manager->render(nullptr);
    EXPECT_TRUE(log.empty());
    // Two: each earlier pass with a driver prepared 2D once, even the pass where everything was
    // hidden. The null-driver pass adds none.
    EXPECT_EQ(driver->prepare2DCalls, 2);
}

TEST_F(RenderPassTest, AFrameIsOneBatchAfterWhatWasPending)
{
    for (const char* name : {"x", "y", "z"})
        addSprite(addScene(), name, 1, 0, &material);

    // A quad left in the batcher belongs to what came before the pass.
    driver->getQuadBatcher()->addQuad(&material, vector2d(0, 0), vector2d(1, 0), vector2d(1, 1), vector2d(0, 1),
                                      vector2d(), vector2d(), vector2d(), vector2d(), 0.0f, color(0xFFFFFFFFu));
    // The pending quad is flushed first as its own draw of 4 vertices. The three sprites then
    // share one batch of 3 × 4 = 12 vertices.
    EXPECT_EQ(render(), "x y z");
    ASSERT_EQ(driver->draws.size(), 2u);
    EXPECT_EQ(driver->draws[0].vertexCount, 4u);
    EXPECT_EQ(driver->draws[1].vertexCount, 12u);
    EXPECT_EQ(driver->prepare2DCalls, 1);
}

TEST_F(RenderPassTest, AManagerInsideASceneDrawsItsScenesAsOneItem)
{
    manager->setSortByDepth(true);
    SceneNode* scene = addScene();
    addSprite(scene, "x", 0, 5);
    auto inner = makeRef<SceneManager>(ContentKey(), scene, manager.get());
    inner->setPosition(vector3d(0, 0, 3));
    auto* innerScene = new SceneNode(ContentKey(), inner.get(), nullptr);
    addSprite(innerScene, "y", 0, 10);
    addSprite(innerScene, "w", 0, -1);
    innerScene->release();

    // The inner manager sorts only if asked to.
    EXPECT_EQ(render(), "y w x");
    inner->setVisible(false);
    // Hiding the inner manager removes both of its sprites from the pass.
    EXPECT_EQ(render(), "x");
}

TEST_F(RenderPassTest, ClippedChildrenAreDrawnInsideTheScissorOnly)
{
    SceneNode* scene = addScene();
    addSprite(scene, "before", 0, 0, &material);
    auto* group = new BaseNode(ContentKey(), scene, nullptr);
    group->setChildrenClipped(true);
    group->setPosition(vector3d(10, 20, 0));
    group->setBounds(vector3d(30, 40, 0));
    group->release();
    addSprite(group, "in1", 0, 0, &material);
    addSprite(group, "in2", 0, 0, &material);
    addSprite(scene, "after", 0, 0, &material);

    struct Case
    {
        const char* name;
        bool outerClip;
        rectInt outside;
        rectInt inside;
    };
    // The group at (10, 20) with bounds 30 × 40 gives the scissor (10, 20, 40, 60). Under the
    // outer clip (0, 0, 25, 50), the intersection is (10, 20, 25, 50).
    const Case cases[] = {
        {"no clip in force", false, rectInt(1, 1, 0, 0), rectInt(10, 20, 40, 60)},
        {"inside an outer clip", true, rectInt(0, 0, 25, 50), rectInt(10, 20, 25, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->draws.clear();
        driver->setScissorRect(c.outside);
        driver->enableScissor(c.outerClip);

        EXPECT_EQ(render(), "before in1 in2 after");
        ASSERT_EQ(driver->draws.size(), 3u);
        // Both clipped sprites share the middle draw. before and after each draw one quad under
        // the outer state.
        const u32 quads[] = {1, 2, 1};
        for (u32 i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const RecordedDraw& draw = driver->draws[i];
            EXPECT_EQ(draw.vertexCount, quads[i] * 4);
            const bool clipped = i == 1;
            EXPECT_EQ(draw.scissorEnabled, clipped || c.outerClip);
            EXPECT_EQ(draw.scissor, clipped ? c.inside : c.outside);
        }
        // After the pass, the scissor rect and its enabled flag are back to what the driver had
        // before.
        EXPECT_EQ(driver->getScissorRect(), c.outside);
        EXPECT_EQ(driver->isScissorEnabled(), c.outerClip);
    }

    // A clipping group without children draws nothing and leaves the scissor alone.
    for (BaseNode* child : std::vector<BaseNode*>(group->getChildren().begin(), group->getChildren().end()))
        group->removeChild(child);
    driver->draws.clear();
    driver->enableScissor(false);
    EXPECT_EQ(render(), "before after");
    // Without the group's children, before and after batch into a single draw with no scissor.
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_FALSE(driver->draws[0].scissorEnabled);
}

} // namespace
} // namespace qe
