/*
 * Checks the Material value type: its defaults, an inequality that any single field or in-use
 * layer can trip, and copying and assignment of layers and of texture matrices, which exist only
 * once getTextureMatrix has been called. It also checks that a byte-wise comparison may answer
 * true only where operator== does, and covers the built-in type names and the packing of a blend
 * setup into a float. Every test builds materials directly and compares them, so no driver or
 * renderer takes part.
 */
#include "engine/video/driver/Material.h"

#include "tests/support/FakeTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qe {
namespace {

using test::FakeTextureResource;

// Textures that only give layers distinct non-null pointers; the tests store and compare their
// addresses and never read them.
FakeTextureResource g_textureA;
FakeTextureResource g_textureB;

TEST(Material, DefaultsAreTheDocumentedOnes)
{
    const Material material;
    EXPECT_EQ(material.type, MaterialType::Solid);
    EXPECT_EQ(material.ambientColor.value, 0xFFFFFFFFu);
    EXPECT_EQ(material.emissiveColor.value, 0u);
    EXPECT_EQ(material.thickness, 1.0f);
    EXPECT_EQ(material.layerCount, 4u);
    EXPECT_EQ(material.colorMask, 15);
    EXPECT_EQ(material.colorMaterial, 1);
    EXPECT_TRUE(material.gouraudShading && material.lighting && material.zWriteEnable && material.backfaceCulling);
    EXPECT_FALSE(material.wireframe || material.frontfaceCulling || material.additiveBlending);
    EXPECT_EQ(material.zBuffer, 1);
    EXPECT_EQ(material.antiAliasing, 5);
    // Each layer starts without a texture or matrix. The matrix pointer stays null until
    // getTextureMatrix is called, which later tests rely on.
    for (const MaterialLayer& layer : material.layers) {
        EXPECT_EQ(layer.texture, nullptr);
        EXPECT_EQ(layer.getTextureMatrixPointer(), nullptr);
        EXPECT_TRUE(layer.bilinearFilter);
        EXPECT_FALSE(layer.trilinearFilter);
    }
}

TEST(Material, AnyOneFieldMakesMaterialsDiffer)
{
    struct Case
    {
        const char* name;
        std::function<void(Material&)> change;
    };
    // Each lambda changes exactly one field from its default, so a row passes only if the
    // comparison reads that field. The layer rows use indices below the default count of four,
    // since layers past the count are not compared. The last row only asks for the matrix, which
    // creates one, and that alone must make the materials differ.
    const Case cases[] = {
        {"type", [](Material& m) { m.type = MaterialType::SpriteColorModulate; }},
        {"ambientColor", [](Material& m) { m.ambientColor = color(0xFF000000u); }},
        {"diffuseColor", [](Material& m) { m.diffuseColor = color(0x80FFFFFFu); }},
        {"emissiveColor", [](Material& m) { m.emissiveColor = color(1u); }},
        {"specularColor", [](Material& m) { m.specularColor = color(0u); }},
        {"shininess", [](Material& m) { m.shininess = 20.0f; }},
        {"typeParam", [](Material& m) { m.typeParam = 0.5f; }},
        {"typeParam2", [](Material& m) { m.typeParam2 = -1.0f; }},
        {"thickness", [](Material& m) { m.thickness = 2.0f; }},
        {"layerCount", [](Material& m) { m.layerCount = 1; }},
        {"colorMask", [](Material& m) { m.colorMask = ColorMaskBit::Alpha; }},
        {"colorMaterial", [](Material& m) { m.colorMaterial = ColorMaterialMode::None; }},
        {"wireframe", [](Material& m) { m.wireframe = true; }},
        {"pointCloud", [](Material& m) { m.pointCloud = true; }},
        {"gouraudShading", [](Material& m) { m.gouraudShading = false; }},
        {"lighting", [](Material& m) { m.lighting = false; }},
        {"zWriteEnable", [](Material& m) { m.zWriteEnable = false; }},
        {"backfaceCulling", [](Material& m) { m.backfaceCulling = false; }},
        {"frontfaceCulling", [](Material& m) { m.frontfaceCulling = true; }},
        {"fogEnable", [](Material& m) { m.fogEnable = true; }},
        {"normalizeNormals", [](Material& m) { m.normalizeNormals = true; }},
        {"additiveBlending", [](Material& m) { m.additiveBlending = true; }},
        {"zBuffer", [](Material& m) { m.zBuffer = DepthTest::Off; }},
        {"antiAliasing", [](Material& m) { m.antiAliasing = 0; }},
        {"layer 0 texture", [](Material& m) { m.layers[0].texture = &g_textureA; }},
        {"layer 3 texture", [](Material& m) { m.layers[3].texture = &g_textureA; }},
        {"wrapMode", [](Material& m) { m.layers[1].wrapMode = TextureWrap::ClampToEdge; }},
        {"bilinearFilter", [](Material& m) { m.layers[0].bilinearFilter = false; }},
        {"trilinearFilter", [](Material& m) { m.layers[0].trilinearFilter = true; }},
        {"anisotropicFilter", [](Material& m) { m.layers[2].anisotropicFilter = 8; }},
        {"lodBias", [](Material& m) { m.layers[0].lodBias = -1; }},
        {"texture matrix", [](Material& m) { m.layers[0].getTextureMatrix(); }},
    };
    // Two defaults must compare equal first, or every row below would pass without testing
    // anything.
    EXPECT_FALSE(Material() != Material());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Material changed;
        row.change(changed);
        // Both operand orders and operator== are checked, so a one-sided or inconsistent
        // comparison fails the row.
        EXPECT_TRUE(changed != Material());
        EXPECT_TRUE(Material() != changed);
        EXPECT_FALSE(changed == Material());
    }
}

TEST(Material, LayersPastTheCountAreNotCompared)
{
    Material a;
    Material b;
    // With one layer in use, layers 1 to 3 may hold anything; only layer 0 decides, as the last
    // step shows.
    a.layerCount = b.layerCount = 1;
    b.layers[1].texture = &g_textureA;
    b.layers[3].wrapMode = TextureWrap::MirroredRepeat;
    EXPECT_FALSE(a != b);
    b.layers[0].texture = &g_textureB;
    EXPECT_TRUE(a != b);
}

TEST(Material, ACopyWithATextureMatrixOwnsItsOwnMatrixAndDiffers)
{
    Material original;
    // Asking for the matrix creates it; element 12 is set so the copy's value can be checked.
    original.layers[0].getTextureMatrix()[12] = 0.25f;
    const Material copy(original);
    ASSERT_NE(copy.layers[0].getTextureMatrixPointer(), nullptr);
    // The copy gets its own allocation rather than the original's pointer, yet it still compares
    // unequal with equal values, so layers holding matrices are not judged equal by their
    // contents.
    EXPECT_NE(copy.layers[0].getTextureMatrixPointer(), original.layers[0].getTextureMatrixPointer());
    EXPECT_EQ((*copy.layers[0].getTextureMatrixPointer())[12], 0.25f);
    EXPECT_TRUE(copy != original);

    Material assigned;
    assigned = original;
    // Copy assignment behaves like copy construction here.
    EXPECT_TRUE(assigned != original);
    // Without matrices, copies are equal.
    Material plain;
    plain.layers[0].texture = &g_textureA;
    // A texture pointer alone is compared by value, so this copy is equal.
    EXPECT_FALSE(Material(plain) != plain);
}

TEST(Material, AssignmentCopiesOnlyTheLayersInUse)
{
    Material target;
    // Every target layer starts on texture A so the test can see which layers the assignment
    // overwrote.
    for (MaterialLayer& layer : target.layers)
        layer.texture = &g_textureA;
    Material source;
    source.layerCount = 1;
    source.layers[0].texture = &g_textureB;
    source.layers[1].texture = &g_textureB;
    source.type = MaterialType::TransparentVertexAlpha;

    // Only layer 0 is copied because source.layerCount is 1. Layers 1 to 3 keep A though
    // source.layers[1] holds B, and the materials still compare equal because those layers lie
    // outside the count.
    target = source;
    EXPECT_EQ(target.layerCount, 1u);
    EXPECT_EQ(target.type, MaterialType::TransparentVertexAlpha);
    EXPECT_EQ(target.layers[0].texture, &g_textureB);
    for (u32 i = 1; i < 4; ++i)
        EXPECT_EQ(target.layers[i].texture, &g_textureA) << i;
    EXPECT_FALSE(target != source);

    // Self-assignment changes nothing.
    target = static_cast<const Material&>(target);
    // Layer 0 still holding B shows that assigning a material to itself leaves its layers intact.
    EXPECT_EQ(target.layers[0].texture, &g_textureB);
}

TEST(Material, CopyConstructionCopiesEveryLayer)
{
    Material source;
    source.layerCount = 1;
    source.layers[2].texture = &g_textureA;
    const Material copy(source);
    // Unlike assignment, copy construction takes layer 2 although only one layer is in use.
    EXPECT_EQ(copy.layers[2].texture, &g_textureA);
}

TEST(MaterialLayer, AssigningTheMatrixFreesCopiesOrKeepsIt)
{
    MaterialLayer withMatrix;
    // 3.0 in element 0 marks this matrix; 4.0 later marks the second copy.
    withMatrix.getTextureMatrix()[0] = 3.0f;
    const MaterialLayer plain;

    MaterialLayer target;
    target = withMatrix;
    const matrix4x4* own = target.getTextureMatrixPointer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ((*own)[0], 3.0f);

    // A second matrix copy reuses the layer's matrix.
    withMatrix.getTextureMatrix()[0] = 4.0f;
    target = withMatrix;
    // Same pointer as before: the target's existing matrix is overwritten in place rather than
    // replaced.
    EXPECT_EQ(target.getTextureMatrixPointer(), own);
    EXPECT_EQ((*own)[0], 4.0f);

    target = plain;
    // Assigning a layer without a matrix leaves the target with none.
    EXPECT_EQ(target.getTextureMatrixPointer(), nullptr);
}

TEST(Material, LayerCountsAboveFourStayInsideTheLayers)
{
    Material source;
    source.layerCount = 9;
    source.layers[3].texture = &g_textureA;
    Material target;
    // A count of 9 exceeds the four layers. Assignment and comparison stay within the four that
    // getUsedLayerCount reports, so layer 3 is copied and nothing past the array is touched.
    target = source;
    EXPECT_EQ(target.layers[3].texture, &g_textureA);
    EXPECT_EQ(target.getUsedLayerCount(), 4u);
    EXPECT_FALSE(target != source);
}

TEST(Material, TheByteTestAgreesWithEqualityWhereItAnswersTrue)
{
    struct Case
    {
        const char* name;
        u32 layerCount;
        std::function<void(Material&)> change;
        bool sameBytes;
        bool equal;
    };
    // sameBytes is what hasSameBytes must answer and equal is what operator== must answer. A row
    // may pair false bytes with true equality but never the reverse. -0.0f equals the default
    // shininess as a float but not in its sign bit, and a layer past the count is ignored by the
    // byte test as well.
    const Case cases[] = {
        {"nothing", 4, [](Material&) {}, true, true},
        {"a switch", 4, [](Material& m) { m.fogEnable = true; }, false, false},
        {"the layer count", 4, [](Material& m) { m.layerCount = 3; }, false, false},
        {"a layer's filter", 4, [](Material& m) { m.layers[3].anisotropicFilter = 2; }, false, false},
        {"a layer past the count", 1, [](Material& m) { m.layers[1].texture = &g_textureA; }, true, true},
        {"minus zero", 4, [](Material& m) { m.shininess = -0.0f; }, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Material base;
        base.layerCount = row.layerCount;
        Material changed;
        // changed is assigned from base rather than default-built, so it shares base's layer count
        // before the row's change.
        changed = base;
        row.change(changed);
        EXPECT_EQ(changed.hasSameBytes(base), row.sameBytes);
        EXPECT_EQ(base.hasSameBytes(changed), row.sameBytes);
        EXPECT_EQ(changed == base, row.equal);
    }
}

TEST(MaterialType, BuiltInNames)
{
    struct Case
    {
        s32 type;
        const char* name;
    };
    // -1 and 29 lie outside the built-in types and give null.
    const Case cases[] = {
        {MaterialType::Solid, "solid"},
        {MaterialType::TransparentAlphaChannel, "trans_alphach"},
        {MaterialType::OneTextureBlend, "onetexture_blend"},
        {MaterialType::SpriteColorModulate, "sprite_color_modulate"},
        {MaterialType::Sprite2TAlphaModulateColor2, "sprite_2t_alpha_modulate_color2"},
        {-1, nullptr},
        {29, nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.type);
        if (row.name)
            EXPECT_STREQ(builtInMaterialTypeName(row.type), row.name);
        else
            EXPECT_EQ(builtInMaterialTypeName(row.type), nullptr);
    }
}

TEST(BlendSetup, PackedIntoTypeParamAndBack)
{
    // 0x020607 puts the scale 2 in the top byte, the source factor in the middle byte and the
    // destination factor in the low byte, as the 0x040A01 row also shows.
    const f32 packed = packBlendSetup(BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha, 2);
    EXPECT_EQ(packed, static_cast<f32>(0x020607));
    struct Case
    {
        f32 typeParam;
        BlendFactor source;
        BlendFactor destination;
        u32 scale;
    };
    // The fractional part is dropped before the bytes are read. Byte values that name no factor
    // come back as Zero while the scale byte still counts. NaN and values too large for the
    // packing give all zeros, scale included.
    const Case cases[] = {
        {packed, BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha, 2},
        {packed + 0.9f, BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha, 2}, // truncated
        {static_cast<f32>(0x040A01), BlendFactor::SourceAlphaSaturate, BlendFactor::One, 4},
        {static_cast<f32>(0x010B0C), BlendFactor::Zero, BlendFactor::Zero, 1}, // unknown codes
        {std::nanf(""), BlendFactor::Zero, BlendFactor::Zero, 0},
        {1e20f, BlendFactor::Zero, BlendFactor::Zero, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.typeParam);
        const BlendSetup setup = unpackBlendSetup(row.typeParam);
        EXPECT_EQ(setup.source, row.source);
        EXPECT_EQ(setup.destination, row.destination);
        EXPECT_EQ(setup.colorScale, row.scale);
    }
}

} // namespace
} // namespace qe
