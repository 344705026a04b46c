/*
 * Drives ParticleSystemNode through the shared scheduler, a RenderQueue and a recording video
 * driver. A node looks up a named emitter prototype in the content manager, clones it, and points
 * the clone at its own ParticleArray. The emitter fills that array, while the node's run ages,
 * moves, recolours and rescales the particles, removes dead ones and builds the quad mesh that
 * render draws. Node and emitter join the scheduler at the first collectRenderItems, which also
 * runs any pending pregeneration.
 */
#include "engine/nodes/particles/PointEmitter.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/QuadBatcher.h"
#include "tests/support/ParticleTestSupport.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace qe {
namespace {

class ParticleSystemNodeTest : public ::testing::Test
{
protected:
    // The 16 by 8 texture also sets the quad sizes checked in the drawing test.
    void SetUp() override { image = world.texture("spark.png", 16, 8); }

    // A point emitter registered with the content manager under name, as a
    // collection registers its emitters.
    RefPtr<PointEmitter> addEmitter(const char16_t* name)
    {
        CContentManager* manager = world.manager();
        // The prototype is built under an empty key and then added under its name. Nodes then
        // clone it instead of using it directly.
        auto emitter = makeRef<PointEmitter>(ContentKey(manager, stringw()));
        emitter->setName(string(stringw(name)));
        emitter->setAtlasTexture(image.get());
        emitter->setLifeTimeRange(vector2d(5000, 5000));
        manager->add(ContentKey(manager, stringw(name)), emitter.get());
        return emitter;
    }

    // Particles the test places itself, with lifetimes and no motion.
    static void place(ParticleSystemNode& node, std::initializer_list<u32> lifetimes)
    {
        // Grows the array one slot at a time and resets each new slot to a default Particle, so no
        // stale values remain. Only the lifetime, a scale of 1 and opaque white are set.
        ParticleArray& particles = node.getParticles();
        for (u32 lifetime : lifetimes) {
            particles.grow(1);
            Particle& p = particles[particles.size() - 1];
            p = Particle();
            p.lifetime = lifetime;
            p.scale = 1.0f;
            p.colour = colorf(1, 1, 1, 1);
        }
    }

    // One frame: the scheduler's update, then the render collection.
    void frame(ParticleSystemNode& node, u32 milliseconds)
    {
        // The scheduler runs the tasks that have joined it first. The collection then lets a node
        // join, or run its pregeneration, the first time.
        world.scheduler.update(milliseconds);
        RenderQueue queue;
        node.collectRenderItems(queue);
    }

    test::ParticleWorld world;
    RefPtr<AtlasImage> image;
};

TEST_F(ParticleSystemNodeTest, EachNodeGetsAClonedEmitter)
{
    const RefPtr<PointEmitter> prototype = addEmitter(u"Fx");
    array<color> colors;
    colors.push_back(color(0xff000000u));
    colors.push_back(color(0xffffffffu));
    prototype->setColors(colors);

    const RefPtr<ParticleSystemNode> a = world.node();
    const RefPtr<ParticleSystemNode> b = world.node();
    a->setEmitterName(stringw(u"Fx"));
    b->setEmitterName(stringw(u"Fx"));
    ASSERT_TRUE(a->getEmitter() && b->getEmitter());
    EXPECT_NE(a->getEmitter(), prototype.get());
    EXPECT_NE(a->getEmitter(), b->getEmitter());
    a->getEmitter()->setPPSRange(vector2d(99, 99));
    // Changing a's clone leaves b's clone at the default of 10 per second.
    EXPECT_EQ(b->getEmitter()->getPPSRange(), vector2d(10, 10));
    EXPECT_EQ(b->getEmitterName(), stringw(u"Fx"));
    EXPECT_EQ(b->getColors().size(), 2u);
    EXPECT_EQ(b->getEmitterTexture(), image.get());
    EXPECT_EQ(b->getTextureInUse(), image.get());
    // The clone writes into the array that its node owns.
    EXPECT_EQ(b->getEmitter()->getParticles(), &b->getParticles());

    // A name nothing answers to leaves the node without an emitter.
    b->setEmitterName(stringw(u"Missing"));
    EXPECT_EQ(b->getEmitter(), nullptr);
    // The failed lookup also clears the stored name.
    EXPECT_EQ(b->getEmitterName(), stringw());
}

TEST_F(ParticleSystemNodeTest, AnEmitterFileIsNamedByItsPath)
{
    world.content.writeText("fx/Glow.pemt", R"(<ParticleEmitter Type="PointEmitter"></ParticleEmitter>)");
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setEmitterName(stringw(u"fx/Glow.pemt"));
    ASSERT_TRUE(node->getEmitter());
    EXPECT_EQ(node->getEmitterName(), stringw(u"fx/Glow.pemt"));
}

TEST_F(ParticleSystemNodeTest, PregenerationRunsOnceInWholeSteps)
{
    struct Case
    {
        s32 pregen;
        u32 count;             // particles after the first collection
        std::vector<u32> ages; // their ages
    };
    // The expected ages fit steps of 200 ms, with 450 rounded up to three steps. Each step emits
    // two particles at a 100 ms period and then ages every particle by 200, so 450 gives pairs
    // aged 600, 400 and 200.
    const Case cases[] = {
        {0, 0, {}},
        {200, 2, {200, 200}},
        {450, 6, {600, 600, 400, 400, 200, 200}},
    };
    addEmitter(u"Fx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pregen);
        const RefPtr<ParticleSystemNode> node = world.node();
        node->setEmitterName(stringw(u"Fx"));
        node->setPregenTime(c.pregen);
        // Neither the node nor its emitter is scheduled before the first collection.
        EXPECT_EQ(node->getScheduler(), nullptr);
        EXPECT_EQ(node->getEmitter()->getScheduler(), nullptr);

        RenderQueue queue;
        node->collectRenderItems(queue);
        EXPECT_EQ(node->getScheduler(), &world.scheduler);
        EXPECT_EQ(node->getEmitter()->getScheduler(), &world.scheduler);
        ASSERT_EQ(node->getParticles().size(), c.count);
        for (u32 i = 0; i < c.count; ++i)
            EXPECT_EQ(node->getParticles()[i].age, c.ages[i]);
        EXPECT_EQ(queue.size(), c.count > 0 ? 1u : 0u);
        // The first collection uses up all of the pregeneration time.
        EXPECT_EQ(node->getPendingPregen(), 0);

        // A second collection must not pregenerate again.
        node->collectRenderItems(queue);
        EXPECT_EQ(node->getParticles().size(), c.count);
        // Stopping both keeps this case's tasks from running when later cases update the shared
        // scheduler.
        node->setEnabled(false);
        node->setEmitterEnabled(false);
    }
}

TEST_F(ParticleSystemNodeTest, TheLastParticleTakesTheFreedPlaceAndIsUpdated)
{
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setAtlasTexture(image.get());
    // In a 30 ms run, the first particle reaches its 30 ms lifetime and dies. The last particle
    // moves into slot 0 and is still updated, so x becomes 100 per second × 0.03 s = 3.
    place(*node, {30, 1000, 1000});
    node->getParticles()[2].velocity = vector2d(100, 0);

    EXPECT_TRUE(node->run(30));
    ASSERT_EQ(node->getParticles().size(), 2u);
    const Particle& moved = node->getParticles()[0];
    EXPECT_EQ(moved.age, 30u);
    EXPECT_FLOAT_EQ(moved.position.x, 3.0f);
    EXPECT_EQ(node->getParticles()[1].age, 30u);

    // Nothing to update, or nothing to draw with, ends the task.
    const RefPtr<ParticleSystemNode> bare = world.node();
    place(*bare, {1000});
    // A node with no texture returns false and leaves its particles unaged.
    EXPECT_FALSE(bare->run(30));
    EXPECT_EQ(bare->getParticles()[0].age, 0u);
}

TEST_F(ParticleSystemNodeTest, ColoursFollowTheListOrTheEmittersChange)
{
    const RefPtr<PointEmitter> emitter = addEmitter(u"Fx");
    array<color> colors;
    colors.push_back(color(0xff000000u));
    colors.push_back(color(0xffffffffu));
    colors.push_back(color(0x00ff0000u));
    emitter->setColors(colors);
    const RefPtr<ParticleSystemNode> listed = world.node();
    listed->setEmitterName(stringw(u"Fx"));
    place(*listed, {1000});

    // Three colours over 1000 ms give two 500 ms segments. At 250 ms the colour is halfway from
    // black to white, and 127.5 truncates to 127. It is white at 500 ms, and at 950 ms it is 90%
    // of the way to the third colour.
    listed->run(250);
    const colorf quarter = listed->getParticles()[0].colour;
    EXPECT_FLOAT_EQ(quarter.r, 127.0f / 255.0f); // halfway from black to white, truncated
    EXPECT_FLOAT_EQ(quarter.a, 1.0f);
    listed->run(250);
    EXPECT_EQ(listed->getParticles()[0].colour, colorf(1, 1, 1, 1));
    listed->run(450);
    const colorf late = listed->getParticles()[0].colour;
    EXPECT_GT(late.r, 0.99f);
    EXPECT_LT(late.g, 0.12f);
    EXPECT_LT(late.a, 0.12f);

    const RefPtr<ParticleSystemNode> changing = world.node();
    changing->setAtlasTexture(image.get());
    place(*changing, {1000});
    // With no colour list, colourVelocity is applied per second. After 250 ms, red falls to 0.75,
    // blue to 0.5, and green stays at 1.
    changing->getParticles()[0].colourVelocity = colorf(-1, 0, -2, -1);
    changing->run(250);
    const colorf changed = changing->getParticles()[0].colour;
    EXPECT_FLOAT_EQ(changed.r, 0.75f);
    EXPECT_FLOAT_EQ(changed.g, 1.0f);
    EXPECT_FLOAT_EQ(changed.b, 0.5f);
}

TEST_F(ParticleSystemNodeTest, StartScaleRampsUpThenGrowsTowardTheMaximum)
{
    const RefPtr<PointEmitter> emitter = addEmitter(u"Fx");
    emitter->setPPSRange(vector2d(1000, 1000));
    emitter->setLifeTimeRange(vector2d(1500, 1500));
    emitter->scaleRange = vector2d(1, 2);
    emitter->startScaleTimeRange = vector2d(500, 500);
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setEmitterName(stringw(u"Fx"));
    // The emitter is run directly to get exactly one particle, then detached so that the node's
    // runs add no more.
    node->getEmitter()->run(1);
    ASSERT_EQ(node->getParticles().size(), 1u);
    node->getEmitter()->setParticles(nullptr);

    const Particle& p = node->getParticles()[0];
    node->run(30);
    // The first 30 ms step leaves scale at 0, and the ramp counts from the next step on. After
    // nine steps, 240 of 500 ms gives 0.48, and after 17 steps the ramp ends at 1. Growth is then
    // (2 − 1) / (1.5 − 0.5) = 1 per second, so 32 more steps add 0.96.
    EXPECT_FLOAT_EQ(p.scale, 0.0f);
    for (int i = 1; i < 9; ++i)
        node->run(30);
    EXPECT_NEAR(p.scale, 0.48f, 1e-5); // 240 of 500 ms into the ramp
    for (int i = 9; i < 17; ++i)
        node->run(30);
    EXPECT_FLOAT_EQ(p.scale, 1.0f);
    for (int i = 17; i < 49; ++i)
        node->run(30);
    EXPECT_NEAR(p.scale, 1.96f, 1e-4);
}

TEST_F(ParticleSystemNodeTest, GlobalParticlesStayWhereTheyWereEmitted)
{
    addEmitter(u"Fx");
    struct Case
    {
        const char* name;
        bool global;
        const char* parentName;
        vector2d origin;      // of the emitter before the move
        vector2d drawnOffset; // the world translation when drawing after the move
    };
    // The layer is at (50, 20) and the node is at (10, 5) inside it. Local particles start at (0,
    // 0) and are drawn at the node's moved world position, (160, 25). Global particles start at
    // the world position (60, 25) and are drawn untranslated. Particles kept in the named layer
    // start at (10, 5) and are drawn with the layer's (50, 20).
    const Case cases[] = {
        {"local particles move with the node", false, "", {0, 0}, {160, 25}},
        {"global particles stay on the screen", true, "", {60, 25}, {0, 0}},
        {"global particles stay in the named ancestor", true, "Layer", {10, 5}, {50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = makeRef<BaseNode>(ContentKey(world.manager(), stringw()), nullptr, nullptr);
        layer->setName(NameId("Layer"));
        layer->setPosition(vector3d(50, 20, 0));
        auto node = makeRef<ParticleSystemNode>(ContentKey(world.manager(), stringw()), layer.get(), nullptr);
        node->setPosition(vector3d(10, 5, 0));
        node->setGlobal(c.global);
        node->setGlobalParentName(NameId(c.parentName));
        layer->updateTransform();
        node->setEmitterName(stringw(u"Fx"));
        EXPECT_EQ(node->getEmitter()->getOrigin(), c.origin);

        node->getEmitter()->run(100);
        ASSERT_EQ(node->getParticles().size(), 1u);
        // Moving the node after emission must leave particle positions where they were emitted.
        node->setPosition(vector3d(110, 5, 0));
        node->updateTransform();
        node->run(30);
        EXPECT_EQ(node->getParticles()[0].position, c.origin);

        test::RecordingVideoDriver driver;
        node->render(&driver, 0);
        ASSERT_EQ(driver.draws.size(), 1u);
        EXPECT_EQ(driver.draws[0].world.m[12], c.drawnOffset.x);
        EXPECT_EQ(driver.draws[0].world.m[13], c.drawnOffset.y);
        node->getEmitter()->setParticles(nullptr);
    }
}

TEST_F(ParticleSystemNodeTest, NeitherTheNodeNorItsEmitterKeepsPointersToWhatHasGone)
{
    // The ancestor the node emits into dies after the node has left it.
    auto layer = makeRef<BaseNode>(ContentKey(world.manager(), stringw()), nullptr, nullptr);
    layer->setName(NameId("Layer"));
    layer->setPosition(vector3d(50, 20, 0));
    auto node = makeRef<ParticleSystemNode>(ContentKey(world.manager(), stringw()), layer.get(), nullptr);
    node->setPosition(vector3d(10, 5, 0));
    node->setGlobal(true);
    node->setGlobalParentName(NameId("Layer"));
    layer->updateTransform();
    EXPECT_EQ(node->getEmissionPosition(), vector3d(10, 5, 0));
    // Once the node has left the layer and the layer is released, the emission position counts in
    // screen space, and rendering uses the identity transform.
    node->setParent(nullptr);
    layer = nullptr;
    node->updateTransform();
    EXPECT_EQ(node->getEmissionPosition(), vector3d(10, 5, 0)); // now on the screen
    test::RecordingVideoDriver driver;
    node->render(&driver, 0);
    ASSERT_FALSE(driver.worldTransforms.empty());
    EXPECT_TRUE(driver.worldTransforms.front().isIdentity());

    // An emitter that someone else still holds when its node goes has no
    // particles left to write into.
    world.content.writeText("fx/Glow.pemt", R"(<ParticleEmitter Type="PointEmitter"></ParticleEmitter>)");
    node->setEmitterName(stringw(u"fx/Glow.pemt"));
    const RefPtr<BaseEmitter> emitter(node->getEmitter());
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->getParticles(), &node->getParticles());
    // Releasing the node clears the array pointer of an emitter that is still held elsewhere, so
    // that emitter's run returns false.
    node = nullptr;
    EXPECT_EQ(emitter->getParticles(), nullptr);
    EXPECT_FALSE(emitter->run(1000));
}

TEST_F(ParticleSystemNodeTest, DisablingFreezesAndDisablingTheEmitterLetsParticlesFinish)
{
    const RefPtr<PointEmitter> emitter = addEmitter(u"Fx");
    emitter->setLifeTimeRange(vector2d(1000, 1000));
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setEmitterName(stringw(u"Fx"));
    RenderQueue queue;
    node->collectRenderItems(queue);
    // At the default 10 per second, ten 30 ms frames produce some particles.
    for (int i = 0; i < 10; ++i)
        frame(*node, 30);
    const u32 count = node->getParticles().size();
    ASSERT_GT(count, 0u);

    // A disabled node leaves particle ages frozen, but its emitter keeps filling the array.
    node->setEnabled(false);
    const u32 age = node->getParticles()[0].age;
    for (int i = 0; i < 10; ++i)
        world.scheduler.update(30);
    EXPECT_EQ(node->getParticles()[0].age, age);
    EXPECT_GT(node->getParticles().size(), count); // the emitter goes on filling

    node->setEnabled(true);
    node->setEmitterEnabled(false);
    // 1200 ms is past the 1000 ms lifetime, so every particle expires, and the disabled emitter
    // leaves the scheduler.
    for (int i = 0; i < 40; ++i)
        frame(*node, 30);
    EXPECT_EQ(node->getParticles().size(), 0u);
    EXPECT_EQ(node->getEmitter()->getScheduler(), nullptr);
    node->setEnabled(false);
}

TEST_F(ParticleSystemNodeTest, DrawsOneTurnedTintedQuadPerParticle)
{
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setAtlasTexture(image.get());
    node->setPosition(vector3d(20, 30, 7));
    node->setTintColor(color(0x80ffffffu));
    node->updateTransform();
    place(*node, {1000});
    Particle& p = node->getParticles()[0];
    p.position = vector2d(5, 5);
    p.angle = 90.9f; // whole degrees
    p.scale = 2.0f;
    p.colour = colorf(1, 0.5f, 0, 1);
    node->run(0);

    test::RecordingVideoDriver driver;
    Material other;
    // A quad of another material is batched first, to check that it is drawn before the particles.
    driver.getQuadBatcher()->addQuad(&other, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0,
                                     color(0xffffffffu));
    node->render(&driver, 0);
    ASSERT_EQ(driver.draws.size(), 2u); // what was batched comes first
    const test::RecordedDraw& draw = driver.draws[1];
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.primitiveType, PrimitiveType::Triangles);
    EXPECT_EQ(draw.material.type, MaterialType::SpriteColorModulate);
    EXPECT_EQ(draw.material.layers[0].texture, image->getImageTexture());
    EXPECT_FALSE(draw.material.zWriteEnable);
    // The draw keeps the node's x and y but gets z 0, not the node's 7. Afterwards the driver's
    // world transform is reset.
    EXPECT_EQ(draw.world.m[12], 20.0f);
    EXPECT_EQ(draw.world.m[13], 30.0f);
    EXPECT_EQ(draw.world.m[14], 0.0f);
    EXPECT_EQ(driver.world.m[12], 0.0f); // reset afterwards
    EXPECT_EQ(draw.indices, (std::vector<u16>{0, 1, 2, 0, 2, 3}));

    // Half sizes (16, 8) turned by 90 degrees around (5, 5).
    const vector2d corners[4] = {{13, -11}, {13, 21}, {-3, 21}, {-3, -11}};
    const vector2d uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_EQ(draw.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(draw.vertices[i].position.x, corners[i].x, 1e-4);
        EXPECT_NEAR(draw.vertices[i].position.y, corners[i].y, 1e-4);
        EXPECT_EQ(draw.vertices[i].position.z, 0.0f);
        EXPECT_EQ(draw.vertices[i].texCoord, uvs[i]);
        EXPECT_EQ(draw.vertices[i].color, color(0x80ff7f00u));
    }
}

TEST_F(ParticleSystemNodeTest, QuadColoursPackAsTheColourConversionDoes)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    // The colours include values out of range, huge values, NaN and infinities. Each quad has four
    // vertices, and the first vertex of quad i must pack exactly as toColor does.
    const colorf colours[] = {
        {1, 0.5f, 0, 1},          {0.2f, 0.4f, 0.6f, 0.8f}, {1.5f, -0.5f, 2.0f, -1.0f},
        {1e20f, -1e20f, 3e9f, 0}, {nan, inf, -inf, 0.999f}, {9e6f, -9e6f, 1e10f, 1},
    };
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setAtlasTexture(image.get());
    for (const colorf& colour : colours) {
        place(*node, {1000});
        node->getParticles()[node->getParticles().size() - 1].colour = colour;
    }
    node->run(0);
    const Vertex* vertices = static_cast<const Vertex*>(node->getMesh().getVertices());
    for (u32 i = 0; i < std::size(colours); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vertices[i * 4].color, colours[i].toColor());
    }
}

TEST_F(ParticleSystemNodeTest, ManyParticlesDrawInRunsThatSixteenBitIndicesReach)
{
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setAtlasTexture(image.get());
    // 20000 quads are more than one draw may hold. The second draw starts at particle
    // kMaxQuadsPerDraw, whose x equals its index, and both draws share the same index data.
    node->setParticleCapacity(20000);
    ParticleArray& particles = node->getParticles();
    particles.grow(20000);
    for (u32 i = 0; i < particles.size(); ++i) {
        particles[i] = Particle();
        particles[i].lifetime = 1000;
        particles[i].position = vector2d(static_cast<f32>(i), 0);
    }
    node->run(0);
    test::RecordingVideoDriver driver;
    node->render(&driver, 0);
    ASSERT_EQ(driver.draws.size(), 2u);
    EXPECT_EQ(driver.draws[0].primitiveCount, 2u * ParticleMesh::kMaxQuadsPerDraw);
    EXPECT_EQ(driver.draws[1].primitiveCount, 2u * (20000 - ParticleMesh::kMaxQuadsPerDraw));
    EXPECT_EQ(driver.draws[1].vertices[0].position.x, static_cast<f32>(ParticleMesh::kMaxQuadsPerDraw));
    EXPECT_EQ(driver.draws[1].indexData, driver.draws[0].indexData);
}

TEST_F(ParticleSystemNodeTest, PropertiesRoundTripAndDefaultsStayUnwritten)
{
    addEmitter(u"Fx");
    // A default node writes no more properties than BaseNode alone. After every setting is
    // changed, each one is written, and all of them read back into a fresh node, with the pending
    // pregeneration taken from PregenTime.
    const RefPtr<ParticleSystemNode> plain = world.node();
    auto empty = makeRef<Properties>();
    plain->writeProperties(*empty);
    auto base = makeRef<Properties>();
    world.node()->BaseNode::writeProperties(*base);
    EXPECT_EQ(empty->getCount(), base->getCount());

    const RefPtr<ParticleSystemNode> node = world.node();
    node->setEmitterName(stringw(u"Fx"));
    node->setAtlasTexture(image.get());
    node->setAdditiveBlending(true);
    node->setEnabled(false);
    node->setEmitterEnabled(false);
    node->setPregenTime(450);
    node->setGlobal(true);
    node->setGlobalParentName(NameId("Layer"));
    auto set = makeRef<Properties>(world.manager());
    node->writeProperties(*set);
    for (const char* name : {"EmitterName", "ParticleTexture", "AdditiveBlending", "Enabled", "EmitterEnabled",
                             "PregenTime", "Global", "GlobalParentName"})
        EXPECT_GE(set->indexOf(string(name)), 0) << name;

    const RefPtr<ParticleSystemNode> read = world.node();
    read->readProperties(*set);
    EXPECT_EQ(read->getEmitterName(), stringw(u"Fx"));
    EXPECT_EQ(read->getAtlasTexture(), image.get());
    EXPECT_TRUE(read->getAdditiveBlending());
    EXPECT_FALSE(read->isEnabled());
    EXPECT_FALSE(read->isEmitterEnabled());
    EXPECT_EQ(read->getPregenTime(), 450);
    EXPECT_EQ(read->getPendingPregen(), 450);
    EXPECT_TRUE(read->isGlobal());
    EXPECT_EQ(read->getGlobalParentName(), NameId("Layer"));
}

TEST_F(ParticleSystemNodeTest, ClonesTakeAnEmitterOfTheirOwnButNoParticles)
{
    addEmitter(u"Fx");
    const RefPtr<ParticleSystemNode> node = world.node();
    node->setEmitterName(stringw(u"Fx"));
    node->setPregenTime(400);
    place(*node, {1000, 1000});
    // The clone gets its own emitter pointed at its own empty array, the full pregeneration time
    // still pending, and the emitter's texture.
    RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(node->clone(nullptr, nullptr));
    auto* particles = dynamic_cast<ParticleSystemNode*>(copy.get());
    ASSERT_TRUE(particles);
    ASSERT_TRUE(particles->getEmitter());
    EXPECT_NE(particles->getEmitter(), node->getEmitter());
    EXPECT_EQ(particles->getEmitter()->getParticles(), &particles->getParticles());
    EXPECT_EQ(particles->getParticles().size(), 0u);
    EXPECT_EQ(particles->getPendingPregen(), 400);
    EXPECT_EQ(particles->getTextureInUse(), image.get());
}

} // namespace
} // namespace qe
