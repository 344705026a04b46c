/*
 * Exercises QuadBatcher through a RecordingVideoDriver, which records each draw call, the material
 * set for it and prepare2D calls instead of rendering. Each test adds quads (built from corners or
 * copied as BatchQuad) or mesh buffers, then calls flush or end and inspects the recorded draws:
 * vertex, index and primitive counts, index lists and material. Together the tests pin down when a
 * batch is drawn: on a change of material, of kind (quads versus meshes) or of primitive type, and
 * when the arrays would overflow. They also check that nothing is drawn for an empty batch and
 * that unmergeable meshes are drawn alone. begin drops pending quads and prepares the driver for
 * 2D.
 */
#include "engine/video/driver/QuadBatcher.h"

#include "tests/support/FakeMeshBuffer.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qe {
namespace {

using test::FakeMeshBuffer;
using test::FakeTextureResource;
using test::RecordedDraw;
using test::RecordingVideoDriver;

// Each test gets a fresh driver owning its batcher, plus two materials that share one texture but
// differ in additive blending, so their quads go into separate draws.
class QuadBatcherTest : public testing::Test
{
protected:
    QuadBatcherTest()
    {
        sprite.type = MaterialType::SpriteColorModulate;
        sprite.layers[0].texture = &texture;
        // other starts as a full copy of sprite, so additiveBlending is the only field in which
        // the two differ.
        other = sprite;
        other.additiveBlending = true;
    }
    // The driver was created with new and is released here; the batcher is taken from it and is
    // not freed separately.
    ~QuadBatcherTest() override { driver->release(); }

    // A unit quad at x = n, whose corners carry n in their texture u.
    void addQuad(const Material& material, f32 n)
    {
        // Corners run (n,0), (n+1,0), (n+1,1), (n,1), and every texture coordinate has u = n, so a
        // recorded vertex's texCoord.x tells which call added it.
        batcher->addQuad(&material, vector2d(n, 0), vector2d(n + 1, 0), vector2d(n + 1, 1), vector2d(n, 1),
                         vector2d(n, 0), vector2d(n, 0), vector2d(n, 1), vector2d(n, 1), 0.5f, color(0xFF102030u));
    }

    const std::vector<RecordedDraw>& draws() const { return driver->draws; }

    // Members are initialised in declaration order, so driver must stay declared before batcher,
    // whose initialiser reads it.
    RecordingVideoDriver* driver = new RecordingVideoDriver;
    QuadBatcher* batcher = driver->getQuadBatcher();
    FakeTextureResource texture;
    Material sprite;
    Material other;
};

TEST_F(QuadBatcherTest, AQuadIsBuiltFromCornersTextureCoordinatesDepthAndColour)
{
    batcher->addQuad(&sprite, vector2d(1, 2), vector2d(3, 4), vector2d(5, 6), vector2d(7, 8), vector2d(0.1f, 0.2f),
                     vector2d(0.3f, 0.4f), vector2d(0.5f, 0.6f), vector2d(0.7f, 0.8f), 0.25f, color(0x80FF0000u));
    // One quad is four vertices and six indices forming two triangles; nothing reaches the driver
    // until flush.
    EXPECT_EQ(batcher->getVertexCount(), 4u);
    EXPECT_EQ(batcher->getIndexCount(), 6u);
    EXPECT_EQ(batcher->getPrimitiveCount(), 2u);
    EXPECT_TRUE(draws().empty());
    batcher->flush();

    ASSERT_EQ(draws().size(), 1u);
    const RecordedDraw& draw = draws()[0];
    EXPECT_EQ(draw.vertexCount, 4u);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.primitiveType, PrimitiveType::Triangles);
    EXPECT_EQ(draw.vertexType, VertexType::Standard);
    EXPECT_EQ(draw.indexType, IndexType::U16);
    // The two triangles share the diagonal from corner 0 to corner 2: (0,1,2) and (0,2,3).
    EXPECT_EQ(draw.indices, (std::vector<u16>{0, 1, 2, 0, 2, 3}));
    // Materials are compared through operator!=, so equality is asserted as "not different".
    EXPECT_FALSE(draw.material != sprite);
    const f32 expected[4][4] = {{1, 2, 0.1f, 0.2f}, {3, 4, 0.3f, 0.4f}, {5, 6, 0.5f, 0.6f}, {7, 8, 0.7f, 0.8f}};
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vertex& v = draw.vertices[i];
        EXPECT_EQ(v.position.x, expected[i][0]);
        EXPECT_EQ(v.position.y, expected[i][1]);
        EXPECT_EQ(v.position.z, 0.25f);
        EXPECT_EQ(v.color.value, 0x80FF0000u);
        EXPECT_EQ(v.texCoord.x, expected[i][2]);
        EXPECT_EQ(v.texCoord.y, expected[i][3]);
    }
}

TEST_F(QuadBatcherTest, ABuiltQuadIsCopiedAsItIs)
{
    BatchQuad quad{&sprite, {}};
    for (u32 i = 0; i < 4; ++i)
        quad.vertices[i] = Vertex(f32(i), f32(i * 2), 0.75f, color(0xFF000000u + i), f32(i) / 4, 1.0f);
    batcher->addQuad(&quad);
    // A null quad pointer and a quad whose material is null are both skipped, leaving the single
    // draw of the first quad.
    batcher->addQuad(static_cast<const BatchQuad*>(nullptr));
    BatchQuad noMaterial{nullptr, {}};
    batcher->addQuad(&noMaterial);
    batcher->flush();
    ASSERT_EQ(draws().size(), 1u);
    ASSERT_EQ(draws()[0].vertexCount, 4u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(draws()[0].vertices[i].position.y, f32(i * 2));
        EXPECT_EQ(draws()[0].vertices[i].color.value, 0xFF000000u + i);
    }
}

TEST_F(QuadBatcherTest, TheBatchSplitsOneQuadShortOfTheArrays)
{
    // Worked: 1023 quads fill 4092 vertices and 6138 indices; the 1024th quad triggers a draw of
    // those before it is batched itself, so it alone is pending.
    for (u32 i = 0; i < 1024; ++i)
        addQuad(sprite, f32(i));
    // The 1024th quad found 4092 vertices batched and drew them first.
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].vertexCount, 4092u);
    EXPECT_EQ(draws()[0].primitiveCount, 2046u);
    EXPECT_EQ(draws()[0].indices.size(), 6138u);
    // The last index of the first draw is the last vertex of quad 1022: 1022 × 4 + 3 = 4091.
    EXPECT_EQ(draws()[0].indices[6137], 4091u);
    EXPECT_EQ(batcher->getVertexCount(), 4u);
    batcher->end();
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[1].vertexCount, 4u);
    // texCoord.x carries the quad's number, so 1023 proves the pending quad is the last one added.
    EXPECT_EQ(draws()[1].vertices[0].texCoord.x, 1023.0f);
}

TEST_F(QuadBatcherTest, WhenTheBatchIsDrawn)
{
    // Calling getTextureMatrix gives the layer its own texture matrix; matrixCopy2 is then copied
    // from a material that already has one.
    Material matrixCopy = sprite;
    matrixCopy.layers[0].getTextureMatrix();
    const Material matrixCopy2 = matrixCopy;
    struct Case
    {
        const char* name;
        std::vector<const Material*> quads;
        std::vector<u32> drawnQuads; // quads per draw call, after a final flush
    };
    const Case cases[] = {
        {"one material", {&sprite, &sprite, &sprite}, {3}},
        {"equal copies", {&sprite, &other, &other, &sprite}, {1, 2, 1}},
        {"alternating", {&sprite, &other, &sprite, &other}, {1, 1, 1, 1}},
        {"separately copied texture matrices", {&matrixCopy, &matrixCopy2, &matrixCopy}, {1, 1, 1}},
        // The batch keeps a copy, whose matrix is its own: even one such
        // material never equals the batch's.
        {"one material with a texture matrix", {&matrixCopy, &matrixCopy}, {1, 1}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Draws are cleared and begin is called for each row, so each row starts with an empty
        // batch and no earlier quads.
        driver->draws.clear();
        batcher->begin();
        f32 n = 0;
        for (const Material* material : row.quads)
            addQuad(*material, n++);
        batcher->end();
        std::vector<u32> drawn;
        for (const RecordedDraw& draw : draws())
            drawn.push_back(draw.primitiveCount / 2);
        EXPECT_EQ(drawn, row.drawnQuads);
    }
}

TEST_F(QuadBatcherTest, EachDrawUsesTheBatchMaterial)
{
    addQuad(sprite, 0);
    addQuad(other, 1);
    batcher->flush();
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_FALSE(draws()[0].material != sprite);
    EXPECT_FALSE(draws()[1].material != other);
    // The driver's material is set once per draw, not once per quad.
    EXPECT_EQ(driver->setMaterialCalls, 2);
}

TEST_F(QuadBatcherTest, FlushOnAnEmptyBatchCallsNothing)
{
    // Neither flush nor end on an empty batch sets a material, draws or calls prepare2D.
    batcher->flush();
    batcher->end();
    EXPECT_TRUE(draws().empty());
    EXPECT_EQ(driver->setMaterialCalls, 0);
    EXPECT_EQ(driver->prepare2DCalls, 0);
}

TEST_F(QuadBatcherTest, BeginPreparesTheDriverAndDropsWhatWasNotFlushed)
{
    addQuad(sprite, 0);
    // begin discards the unflushed quad and calls prepare2D once.
    batcher->begin();
    EXPECT_EQ(driver->prepare2DCalls, 1);
    EXPECT_EQ(batcher->getPrimitiveCount(), 0u);
    batcher->end();
    EXPECT_TRUE(draws().empty());
    // The material stays: another quad of it continues the (empty) batch.
    addQuad(sprite, 1);
    // Worked: quads 1 and 2 of sprite make one draw of 4 primitives, since the batch still holds
    // sprite as its material after begin.
    addQuad(sprite, 2);
    batcher->end();
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].primitiveCount, 4u);
}

TEST_F(QuadBatcherTest, ANullMaterialAddsNothing)
{
    addQuad(sprite, 0);
    // A null material makes addQuad ignore the call, so only the first quad's two triangles are
    // drawn.
    batcher->addQuad(nullptr, {}, {}, {}, {}, {}, {}, {}, {}, 0.0f, color());
    batcher->end();
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].primitiveCount, 2u);
}

TEST_F(QuadBatcherTest, TwoMeshesOfOneMaterialAreDrawnInOneCall)
{
    FakeMeshBuffer first;
    first.fillTriangles(6);
    first.material = sprite;
    FakeMeshBuffer second;
    second.fillTriangles(3);
    // fillTriangles(6) gives indices 0 to 5; the second mesh's indices are reversed to show they
    // are offset, not renumbered: with six vertices already batched, 2, 1, 0 become 8, 7, 6.
    second.indices = {2, 1, 0};
    second.material = sprite;

    batcher->addMeshBuffer(&first);
    batcher->addMeshBuffer(&second);
    // Adding meshes leaves the batcher out of quad mode.
    EXPECT_FALSE(batcher->isQuadMode());
    batcher->end();
    ASSERT_EQ(draws().size(), 1u);
    const RecordedDraw& draw = draws()[0];
    EXPECT_EQ(draw.vertexCount, 9u);
    EXPECT_EQ(draw.primitiveCount, 3u);
    EXPECT_EQ(draw.primitiveType, PrimitiveType::Triangles);
    // The second mesh's indices point at its own vertices, after the first's.
    EXPECT_EQ(draw.indices, (std::vector<u16>{0, 1, 2, 3, 4, 5, 8, 7, 6}));
}

TEST_F(QuadBatcherTest, MeshesAndQuadsFlushWhenTheKindChanges)
{
    FakeMeshBuffer mesh;
    mesh.fillTriangles(3);
    mesh.material = sprite;
    FakeMeshBuffer lines;
    lines.vertices = mesh.vertices;
    // The same three vertices drawn as two line segments, so only the primitive type, indices and
    // count differ from mesh.
    lines.indices = {0, 1, 1, 2};
    lines.primitiveType = PrimitiveType::Lines;
    lines.primitiveCount = 2;
    lines.material = sprite;

    batcher->addMeshBuffer(&mesh);
    addQuad(sprite, 0);             // quad after mesh: flushes the mesh
    batcher->addMeshBuffer(&mesh);  // mesh after quad: flushes the quad
    batcher->addMeshBuffer(&lines); // other primitive type
    batcher->end();
    // Four draws result: the first mesh, the quad, the second triangle mesh, and the lines, which
    // could not join the triangles.
    ASSERT_EQ(draws().size(), 4u);
    EXPECT_EQ(draws()[0].primitiveType, PrimitiveType::Triangles);
    EXPECT_EQ(draws()[0].vertexCount, 3u);
    EXPECT_EQ(draws()[0].indices, (std::vector<u16>{0, 1, 2}));
    EXPECT_EQ(draws()[1].vertexCount, 4u);
    EXPECT_EQ(draws()[2].vertexCount, 3u);
    EXPECT_EQ(draws()[3].primitiveType, PrimitiveType::Lines);
    EXPECT_EQ(draws()[3].indices, (std::vector<u16>{0, 1, 1, 2}));
}

TEST_F(QuadBatcherTest, MeshesThatFillTheArraysStartANewBatch)
{
    struct Case
    {
        const char* name;
        u32 vertices;
        u32 indices;
        u32 batchedFirst; // how many meshes of the kind fit before a draw
    };
    // 3 x 1365 = 4095 vertices fit, 3 x 2040 = 6120 indices fit.
    const Case cases[] = {
        {"vertices", 1365, 3, 3},
        {"indices", 3, 2040, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        driver->draws.clear();
        FakeMeshBuffer mesh;
        mesh.fillTriangles(row.vertices);
        // All indices point at vertex 0, which is valid for any vertex count, and primitiveCount
        // is kept at a third of the index count.
        mesh.indices.assign(row.indices, 0);
        mesh.primitiveCount = row.indices / 3;
        mesh.material = sprite;
        // batchedFirst + 1 meshes are added; worked, in the vertex row a fourth mesh would bring
        // the total to 5460 vertices, so the first three are drawn before it is batched.
        for (u32 i = 0; i <= row.batchedFirst; ++i)
            batcher->addMeshBuffer(&mesh);
        ASSERT_EQ(draws().size(), 1u);
        EXPECT_EQ(draws()[0].vertexCount, row.vertices * row.batchedFirst);
        EXPECT_EQ(draws()[0].primitiveCount, row.indices / 3 * row.batchedFirst);
        // end draws the fourth mesh, still pending, as a second draw.
        batcher->end();
        EXPECT_EQ(draws().size(), 2u);
    }
}

TEST_F(QuadBatcherTest, MeshesThatCannotBeMergedAreDrawnAloneAfterTheBatch)
{
    // Each maker yields a mesh that cannot be copied into the batch: too many vertices or indices,
    // a primitive or vertex type other than the batch's, no indices, or fewer visible indices than
    // its primitive count needs.
    const auto tooManyVertices = [](FakeMeshBuffer& m) { m.fillTriangles(4096); };
    const auto tooManyIndices = [](FakeMeshBuffer& m) {
        m.fillTriangles(3);
        m.indices.assign(6144, 1);
        m.primitiveCount = 2048;
    };
    const auto strip = [](FakeMeshBuffer& m) {
        m.fillTriangles(4);
        m.indices = {0, 1, 2, 3};
        m.primitiveType = PrimitiveType::TriangleStrip;
        m.primitiveCount = 2;
    };
    const auto otherVertices = [](FakeMeshBuffer& m) {
        m.fillTriangles(3);
        m.vertexType = VertexType::TwoTCoords;
    };
    const auto noIndices = [](FakeMeshBuffer& m) {
        m.fillTriangles(3);
        m.indices.clear();
    };
    const auto tooFewIndices = [](FakeMeshBuffer& m) {
        m.fillTriangles(3);
        // Worked: five triangles need 15 indices, but shownIndexCount reports only 3, even though
        // 15 are stored.
        m.indices.resize(15, 0); // readable, but only three are the mesh's
        m.shownIndexCount = 3;
        m.primitiveCount = 5;
    };
    struct Case
    {
        const char* name;
        std::function<void(FakeMeshBuffer&)> make;
    };
    const Case cases[] = {
        {"4096 vertices", tooManyVertices}, {"6144 indices", tooManyIndices},
        {"triangle strip", strip},          {"two texture coordinates", otherVertices},
        {"no indices", noIndices},          {"fewer indices than primitives use", tooFewIndices},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        driver->draws.clear();
        FakeMeshBuffer mesh;
        row.make(mesh);
        // The mesh uses other while the pending quad uses sprite.
        mesh.material = other;
        addQuad(sprite, 0);
        batcher->addMeshBuffer(&mesh);
        // The quad went first, then the mesh straight from its own arrays.
        ASSERT_EQ(draws().size(), 2u);
        EXPECT_EQ(draws()[0].primitiveCount, 2u);
        const RecordedDraw& alone = draws()[1];
        // Pointer equality shows the mesh was drawn from its own buffers rather than from copies
        // in the batch.
        EXPECT_EQ(alone.vertexData, mesh.getVertices());
        EXPECT_EQ(alone.indexData, mesh.getIndices());
        EXPECT_EQ(alone.vertexCount, mesh.getVertexCount());
        EXPECT_EQ(alone.primitiveCount, mesh.primitiveCount);
        EXPECT_EQ(alone.primitiveType, mesh.primitiveType);
        EXPECT_EQ(alone.vertexType, mesh.vertexType);
        EXPECT_FALSE(alone.material != other);
        // The batch stays empty afterwards, so end adds no further draw.
        EXPECT_EQ(batcher->getVertexCount(), 0u);
        batcher->end();
        EXPECT_EQ(draws().size(), 2u);
    }
}

TEST_F(QuadBatcherTest, MeshesTheDriverCannotDrawAreDropped)
{
    // A driver that reports a maximum of four primitives per draw.
    class LimitedDriver : public RecordingVideoDriver
    {
    public:
        u32 getMaxPrimitives() const override { return 4; }
    };
    // This second driver is separate from the fixture's and is released at the end of the test.
    LimitedDriver* limited = new LimitedDriver;
    FakeMeshBuffer mesh;
    mesh.fillTriangles(12);
    mesh.material = sprite;
    // Twelve vertices give four triangles, which is not below the limit of four, so the mesh is
    // neither batched nor drawn alone.
    limited->getQuadBatcher()->addMeshBuffer(&mesh); // 4 primitives: not below the limit
    // A null mesh buffer is ignored as well.
    limited->getQuadBatcher()->addMeshBuffer(nullptr);
    limited->getQuadBatcher()->end();
    EXPECT_TRUE(limited->draws.empty());
    limited->release();
}

} // namespace
} // namespace qe
