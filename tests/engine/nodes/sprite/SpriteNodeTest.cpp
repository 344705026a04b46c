/*
 * Checks how a sprite node turns its atlas image, stretch modes, flips, pivot and margins into one
 * quad of four vertices, and how hit testing reads the picture back through that quad. Most tests
 * build a sprite, set a few values, call updateTransform and compare vertex positions and texture
 * coordinates; vertex 0 is the top-left corner and vertex 2 the bottom-right. Other tests cover
 * render-queue collection, direct and batched drawing, range checks in setters and when reading
 * properties, writing only non-default values, cloning and dropping the image.
 */
#include "engine/nodes/sprite/SpriteNode.h"

#include "engine/scene/properties/Properties.h"
#include "tests/support/NodeContentDoubles.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::makeAtlasImage;
using test::makePicture;
using test::makeWholeAtlasImage;

RefPtr<SpriteNode> makeSprite()
{
    return makeRef<SpriteNode>(ContentKey(), nullptr, nullptr);
}

// Drops z so positions compare against two-dimensional expectations.
vector2d positionOf(const Vertex& vertex)
{
    return vector2d(vertex.position.x, vertex.position.y);
}

TEST(SpriteNode, ANewSpriteTakesTheSizeOfItsImage)
{
    const RefPtr<Image> picture = makePicture(64, 32);
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    // Setting an image on a new sprite sizes the node to the picture, here 64 by 32 with zero
    // depth. The material modulates colour with clamped wrapping, and the quad points at the
    // sprite's own material.
    EXPECT_EQ(sprite->getBounds(), vector3d(64, 32, 0));
    EXPECT_EQ(sprite->getMaterial().type, MaterialType::SpriteColorModulate);
    EXPECT_EQ(sprite->getMaterial().layers[0].wrapMode, TextureWrap::Clamp);
    EXPECT_EQ(sprite->getQuad().material, &sprite->getMaterial());
    EXPECT_EQ(sprite->getQuad().vertices[0].position.z, 1.0f);
}

// Each stretch mode on both axes, with margins and the image pivot.
TEST(SpriteNode, StretchModesPlaceTheQuadAndItsTextureCoordinates)
{
    struct Case
    {
        const char* label;
        s32 stretch;
        s32 wrap;
        vector2d textureSize; // the image covers area of it
        rect area;
        vector2d before;
        vector2d after;
        vector2d pivot;
        vector2d bounds;
        rect corners;   // vertex 0 and vertex 2
        rect texCoords; // at vertex 0 and vertex 2
        vector2d boundsAfter;
    };
    // Fit places the picture after its margins at its own size and grows the bounds to the whole
    // frame: 2 + 10 + 4 = 16 by 3 + 10 + 5 = 18. Keep subtracts the pivot from the margin, giving
    // (2 - 1, 3 - 1), and leaves the bounds alone. Stretch scales the 20-wide frame into 100
    // units, a factor of 5, so the 5-unit margins become 25 and the picture spans 25 to 75. A
    // pivot of (10, 4) then moves only the near edges, to 15 and -4.
    const Case cases[] = {
        {"fit: the node takes the full size, margins included", ImageStretch::Fit, TextureWrap::Clamp, vector2d(10, 10),
         rect(0, 0, 10, 10), vector2d(2, 3), vector2d(4, 5), vector2d(), vector2d(100, 100), rect(2, 3, 12, 13),
         rect(0, 0, 1, 1), vector2d(16, 18)},
        {"keep: own size at the pivot, bounds untouched", ImageStretch::Keep, TextureWrap::Clamp, vector2d(10, 10),
         rect(0, 0, 10, 10), vector2d(2, 3), vector2d(4, 5), vector2d(1, 1), vector2d(100, 100), rect(1, 2, 11, 12),
         rect(0, 0, 1, 1), vector2d(100, 100)},
        {"modes above clip keep the size", 7, TextureWrap::Clamp, vector2d(10, 10), rect(0, 0, 10, 10), vector2d(),
         vector2d(), vector2d(), vector2d(100, 100), rect(0, 0, 10, 10), rect(0, 0, 1, 1), vector2d(100, 100)},
        {"stretch: margins scale with the image", ImageStretch::Stretch, TextureWrap::Clamp, vector2d(10, 10),
         rect(0, 0, 10, 10), vector2d(5, 0), vector2d(5, 0), vector2d(), vector2d(100, 50), rect(25, 0, 75, 50),
         rect(0, 0, 1, 1), vector2d(100, 50)},
        {"stretch: the pivot moves the near edges only", ImageStretch::Stretch, TextureWrap::Clamp, vector2d(10, 10),
         rect(0, 0, 10, 10), vector2d(5, 0), vector2d(5, 0), vector2d(10, 4), vector2d(100, 50), rect(15, -4, 75, 50),
         rect(0, 0, 1, 1), vector2d(100, 50)},
        {"stretch with repeat: a whole-texture image tiles", ImageStretch::Stretch, TextureWrap::Repeat,
         vector2d(10, 10), rect(0, 0, 10, 10), vector2d(), vector2d(), vector2d(), vector2d(100, 50),
         rect(0, 0, 100, 50), rect(0, 0, 10, 5), vector2d(100, 50)},
        {"stretch with repeat: part of a texture stretches", ImageStretch::Stretch, TextureWrap::Repeat,
         vector2d(20, 20), rect(0, 0, 10, 10), vector2d(), vector2d(), vector2d(), vector2d(100, 50),
         rect(0, 0, 100, 50), rect(0, 0, 0.5f, 0.5f), vector2d(100, 50)},
        {"clip: the far side is cut at the bounds", ImageStretch::Clip, TextureWrap::Clamp, vector2d(40, 40),
         rect(0, 0, 20, 20), vector2d(), vector2d(), vector2d(), vector2d(15, 15), rect(0, 0, 15, 15),
         rect(0, 0, 0.375f, 0.375f), vector2d(15, 15)},
        {"clip: the near side is cut at the origin", ImageStretch::Clip, TextureWrap::Clamp, vector2d(40, 40),
         rect(0, 0, 20, 20), vector2d(), vector2d(), vector2d(5, 5), vector2d(100, 100), rect(0, 0, 15, 15),
         rect(0.125f, 0.125f, 0.5f, 0.5f), vector2d(100, 100)},
    };
    // With repeat, a picture covering its whole texture tiles once per picture size: 100 / 10 = 10
    // across and 50 / 10 = 5 down. A picture covering half of a 20-texel texture stretches over
    // its 0 to 0.5 range instead. Clip cuts the 20-texel area of the 40-texel texture at the
    // bounds, ending at 15 / 40 = 0.375. A pivot of 5 cuts the near side at the origin, so the
    // texels start at 5 / 40 = 0.125.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<Image> picture = makePicture(static_cast<u32>(c.textureSize.x), static_cast<u32>(c.textureSize.y));
        const RefPtr<SpriteNode> sprite = makeSprite();
        sprite->setBounds(vector3d(c.bounds.x, c.bounds.y, 0));
        sprite->setImageStretchX(c.stretch);
        sprite->setImageStretchY(c.stretch);
        sprite->setWrapType(c.wrap);
        sprite->setImagePivotPoint(c.pivot);
        sprite->setAtlasTexture(makeAtlasImage(picture.get(), c.area, c.before, c.after).get());
        sprite->updateTransform();
        const Vertex* v = sprite->getQuad().vertices;
        EXPECT_EQ(positionOf(v[0]), vector2d(c.corners.x1, c.corners.y1));
        EXPECT_EQ(positionOf(v[2]), vector2d(c.corners.x2, c.corners.y2));
        // Vertices 1 and 3 are the other two corners, top-right and bottom-left.
        EXPECT_EQ(positionOf(v[1]), vector2d(c.corners.x2, c.corners.y1));
        EXPECT_EQ(positionOf(v[3]), vector2d(c.corners.x1, c.corners.y2));
        EXPECT_EQ(v[0].texCoord, vector2d(c.texCoords.x1, c.texCoords.y1));
        EXPECT_EQ(v[2].texCoord, vector2d(c.texCoords.x2, c.texCoords.y2));
        EXPECT_EQ(sprite->getBounds(), vector3d(c.boundsAfter.x, c.boundsAfter.y, 0));
    }
}

TEST(SpriteNode, StretchModesKeepOnlyTheirLowFourBits)
{
    const RefPtr<SpriteNode> sprite = makeSprite();
    // Only the low four bits are stored: 0x11 keeps 1 and 0x23 keeps 3.
    sprite->setImageStretchX(0x11);
    sprite->setImageStretchY(0x23);
    EXPECT_EQ(sprite->getImageStretchX(), 1);
    EXPECT_EQ(sprite->getImageStretchY(), 3);
}

TEST(SpriteNode, FlipsSwapTheTextureCoordinatesAndTheMargins)
{
    const RefPtr<Image> picture = makePicture(10, 10);
    struct Case
    {
        const char* label;
        bool flipX;
        bool flipY;
        vector2d before;
        vector2d after;
        rect corners;
        rect texCoords;
    };
    // Flipping an axis swaps the margins on that axis and reverses its texture coordinates. With
    // margins 2 and 6 on a 10-wide picture, flipping x puts the 6 first, so the picture spans 6 to
    // 16 while u runs from 1 to 0. Equal margins leave the position unchanged.
    const Case cases[] = {
        {"no flip", false, false, vector2d(2, 2), vector2d(6, 6), rect(2, 2, 12, 12), rect(0, 0, 1, 1)},
        {"equal margins: only u moves", true, false, vector2d(3, 0), vector2d(3, 0), rect(3, 0, 13, 10),
         rect(1, 0, 0, 1)},
        {"flip x puts the right margin first", true, false, vector2d(2, 2), vector2d(6, 6), rect(6, 2, 16, 12),
         rect(1, 0, 0, 1)},
        {"flip y", false, true, vector2d(2, 2), vector2d(6, 6), rect(2, 6, 12, 16), rect(0, 1, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<SpriteNode> sprite = makeSprite();
        sprite->setAtlasTexture(makeWholeAtlasImage(picture.get(), c.before, c.after).get());
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        // No updateTransform is called here; the test expects the setters to rewrite the quad on
        // their own.
        const Vertex* v = sprite->getQuad().vertices;
        EXPECT_EQ(positionOf(v[0]), vector2d(c.corners.x1, c.corners.y1));
        EXPECT_EQ(positionOf(v[2]), vector2d(c.corners.x2, c.corners.y2));
        EXPECT_EQ(v[0].texCoord, vector2d(c.texCoords.x1, c.texCoords.y1));
        EXPECT_EQ(v[2].texCoord, vector2d(c.texCoords.x2, c.texCoords.y2));
    }
}

TEST(SpriteNode, TheQuadFollowsTheTransformAndThePivotWaitsForIt)
{
    const RefPtr<Image> picture = makePicture(10, 10);
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    sprite->setPosition(vector3d(100, 50, 0));
    sprite->setScale(vector3d(2, 2, 1));
    sprite->setTintColor(color(0x80FF0000u));
    sprite->updateTransform();
    // A 10-unit picture scaled by 2 from (100, 50) ends at (120, 70). The tint colour, alpha
    // included, is copied into the vertices.
    EXPECT_EQ(positionOf(sprite->getQuad().vertices[2]), vector2d(120, 70));
    EXPECT_EQ(sprite->getQuad().vertices[3].color, color(0x80FF0000u));

    // A new pivot does not move the quad until the next updateTransform. After that, the pivot of
    // 5 scaled by 2 shifts the origin 10 units back, to (90, 40).
    sprite->setImagePivotPoint(vector2d(5, 5));
    EXPECT_EQ(positionOf(sprite->getQuad().vertices[0]), vector2d(100, 50));
    sprite->updateTransform();
    EXPECT_EQ(positionOf(sprite->getQuad().vertices[0]), vector2d(90, 40));
}

// A 4 x 2 picture whose top row has the alphas 20, 21, 0 and 255.
class SpriteHitTest : public testing::Test
{
protected:
    // Only the top row is set. Every point tested in this fixture maps to a y between 0 and 1 in
    // the picture, so the bottom row is not sampled.
    SpriteHitTest() : picture(makePicture(4, 2))
    {
        const u32 alphas[4] = {20, 21, 0, 255};
        for (u32 x = 0; x < 4; ++x)
            picture->setPixel(x, 0, color(alphas[x], 255, 255, 255));
    }

    RefPtr<Image> picture;
};

TEST_F(SpriteHitTest, APixelHitsWhenItsAlphaIsAbove20)
{
    struct Case
    {
        const char* label;
        vector2d point;
        bool hits;
    };
    // The alpha must be strictly above 20. A point at x = 4, the picture's right edge, already
    // lies outside.
    const Case cases[] = {
        {"alpha 20", vector2d(0.5f, 0.5f), false},           {"alpha 21", vector2d(1.5f, 0.5f), true},
        {"transparent", vector2d(2.5f, 0.5f), false},        {"opaque", vector2d(3.5f, 0.5f), true},
        {"left of the image", vector2d(-0.5f, 0.5f), false}, {"right of the image", vector2d(4.0f, 0.5f), false},
    };
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    sprite->updateTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(sprite->hitTest(c.point), c.hits);
    }
}

// The point is read through the quad as drawn.
TEST_F(SpriteHitTest, TheTestFollowsMarginsStretchFlipAndPivot)
{
    struct Case
    {
        const char* label;
        s32 stretch;
        bool flipX;
        vector2d pivot;
        vector2d point;
        bool hits;
    };
    // Flipping x with equal margins of 2 mirrors the columns within 2 to 6, so column 1 moves from
    // 3..4 to 4..5.
    const Case cases[] = {
        // Margins of 2 before: the alpha-21 pixel lies at x 3 to 4.
        {"margin before", ImageStretch::Fit, false, vector2d(), vector2d(3.5f, 2.5f), true},
        {"flipped: it lies at x 4 to 5", ImageStretch::Fit, true, vector2d(), vector2d(4.5f, 2.5f), true},
        // The pivot moves the picture left by one: the alpha-21 pixel lies at 2 to 3.
        {"pivot", ImageStretch::Keep, false, vector2d(1, 0), vector2d(2.5f, 2.5f), true},
        {"pivot: alpha 20", ImageStretch::Keep, false, vector2d(1, 0), vector2d(1.5f, 2.5f), false},
        // Full width 8 over 80 units: a point at 35 is at 3.5.
        {"stretched ten times", ImageStretch::Stretch, false, vector2d(), vector2d(35.0f, 25.0f), true},
        {"stretched: alpha 20", ImageStretch::Stretch, false, vector2d(), vector2d(25.0f, 25.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<SpriteNode> sprite = makeSprite();
        // Bounds of 80 by 60 against a frame of 2 + 4 + 2 = 8 by 2 + 2 + 2 = 6 give stretch a
        // factor of 10 on both axes. A y of 25 maps to 2.5 in the frame, which is 0.5 in the
        // picture, on the top row.
        sprite->setBounds(vector3d(80, 60, 0));
        sprite->setImageStretchX(c.stretch);
        sprite->setImageStretchY(c.stretch);
        sprite->setFlipX(c.flipX);
        sprite->setImagePivotPoint(c.pivot);
        sprite->setAtlasTexture(makeWholeAtlasImage(picture.get(), vector2d(2, 2), vector2d(2, 2)).get());
        sprite->updateTransform();
        EXPECT_EQ(sprite->hitTest(c.point), c.hits);
    }
}

TEST_F(SpriteHitTest, TheNodeMustBeHittableVisibleAndNotNearlyTransparent)
{
    struct Case
    {
        const char* label;
        u32 tint;
        bool canBeHit;
        bool visible;
        bool hits;
    };
    // The point (3.5, 0.5) lies on the opaque pixel, so only the node's state decides the result.
    // A tint alpha of 0x15 = 21 still hits, 0x14 = 20 does not, and an invisible or unhittable
    // node does not hit.
    const Case cases[] = {
        {"plain", 0xFFFFFFFFu, true, true, true},          {"tint alpha 21", 0x15FFFFFFu, true, true, true},
        {"tint alpha 20", 0x14FFFFFFu, true, true, false}, {"not hittable", 0xFFFFFFFFu, false, true, false},
        {"invisible", 0xFFFFFFFFu, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<SpriteNode> sprite = makeSprite();
        sprite->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
        sprite->setTintColor(color(c.tint));
        sprite->setCanBeHit(c.canBeHit);
        sprite->setVisible(c.visible);
        sprite->updateTransform();
        EXPECT_EQ(sprite->hitTest(vector2d(3.5f, 0.5f)), c.hits);
    }
}

TEST_F(SpriteHitTest, WithoutAPictureInMemoryTheWholeImageHits)
{
    const RefPtr<SpriteNode> sprite = makeSprite();
    // The final false builds an image without a picture in memory. With no pixels to read, any
    // point inside the image is expected to hit, even over the alpha-0 pixel at x 2.
    sprite->setAtlasTexture(makeAtlasImage(picture.get(), rect(0, 0, 4, 2), vector2d(), vector2d(), false).get());
    sprite->updateTransform();
    EXPECT_TRUE(sprite->hitTest(vector2d(2.5f, 0.5f)));
    EXPECT_FALSE(sprite->hitTest(vector2d(5.0f, 0.5f)));

    // A sprite with no image hits nothing, unlike a nine-grid node, which hits inside its bounds
    // without one.
    const RefPtr<SpriteNode> empty = makeSprite();
    EXPECT_FALSE(empty->hitTest(vector2d(1, 1)));
}

TEST(SpriteNode, ATransparentSpriteQueuesItsChildrenOnly)
{
    const RefPtr<Image> picture = makePicture(8, 8);
    const RefPtr<AtlasImage> image = makeWholeAtlasImage(picture.get());
    const RefPtr<SpriteNode> parent = makeSprite();
    parent->setAtlasTexture(image.get());
    // Passing the parent to the constructor attaches the child, as the two queued items below
    // show.
    auto* child = new SpriteNode(ContentKey(), parent.get(), nullptr);
    child->release();
    child->setAtlasTexture(image.get());
    child->setTintColor(color(0xFFFFFFFFu));

    RenderQueue queue;
    parent->collectRenderItems(queue);
    ASSERT_EQ(queue.size(), 2u);
    // Both sprites use one image, and their items carry the same nonzero key.
    EXPECT_EQ(queue[0].key, queue[1].key);
    EXPECT_NE(queue[0].key, 0u);

    // With both alphas at zero, neither sprite is queued.
    parent->setTintColor(color(0x00FFFFFFu));
    child->setTintColor(color(0x00FFFFFFu));
    queue.clear();
    parent->collectRenderItems(queue);
    EXPECT_TRUE(queue.empty());

    // Here updateTransform is what refreshes the child's absolute alpha from the transparent
    // parent.
    child->setTintColor(color(0xFFFFFFFFu));
    parent->updateTransform();
    queue.clear();
    parent->collectRenderItems(queue);
    EXPECT_EQ(queue.size(), 0u) << "the child's absolute alpha is the parent's times its own";

    // An imageless parent queues nothing, and its child, which also has no image, adds nothing
    // either.
    const RefPtr<SpriteNode> imageless = makeSprite();
    imageless->addChild(makeSprite().get());
    queue.clear();
    imageless->collectRenderItems(queue);
    EXPECT_TRUE(queue.empty());
}

TEST(SpriteNode, DrawsItsQuadAloneOrThroughTheBatcher)
{
    const RefPtr<Image> picture = makePicture(8, 8);
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    sprite->updateTransform();
    const auto driver = makeRef<test::RecordingVideoDriver>();

    // Unbatched, render draws at once: one triangle fan of two triangles over the four vertices,
    // with no index list, using the atlas image's texture.
    sprite->render(driver.get(), 0);
    ASSERT_EQ(driver->draws.size(), 1u);
    EXPECT_EQ(driver->draws[0].primitiveType, PrimitiveType::TriangleFan);
    EXPECT_EQ(driver->draws[0].primitiveCount, 2u);
    EXPECT_TRUE(driver->draws[0].indices.empty());
    EXPECT_EQ(driver->draws[0].material.layers[0].texture, sprite->getAtlasTexture()->getImageTexture());

    // Batched, the two renders are held back, and the flush sends both quads as one draw of 4
    // triangles.
    sprite->setBatched(true);
    sprite->render(driver.get(), 0);
    sprite->render(driver.get(), 0);
    EXPECT_EQ(driver->draws.size(), 1u);
    driver->getQuadBatcher()->flush();
    ASSERT_EQ(driver->draws.size(), 2u);
    EXPECT_EQ(driver->draws[1].primitiveCount, 4u) << "two quads in one batch";
}

TEST(SpriteNode, SettersRejectOutOfRangeValues)
{
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setWrapType(TextureWrap::MirroredRepeat);
    // An out-of-range wrap type is ignored and the previous value stays. An out-of-range blend
    // type instead falls back to Modulate, and the material type follows it.
    sprite->setWrapType(7);
    EXPECT_EQ(sprite->getWrapType(), TextureWrap::MirroredRepeat);
    sprite->setBlendType(SpriteBlend::Add);
    EXPECT_EQ(sprite->getMaterial().type, MaterialType::SpriteColorAdd);
    sprite->setBlendType(5);
    EXPECT_EQ(sprite->getBlendType(), SpriteBlend::Modulate);
    EXPECT_EQ(sprite->getMaterial().type, MaterialType::SpriteColorModulate);
}

TEST(SpriteNode, ReadingAFileTakesOnlyValidWrapTypes)
{
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setWrapType(TextureWrap::ClampToEdge);
    auto set = makeRef<Properties>();
    set->setInt("WrapType", 7);
    set->setInt("BlendType", 5);
    // Reading follows the setters: wrap 7 leaves ClampToEdge in place, and blend 5 becomes
    // Modulate.
    sprite->readProperties(*set);
    EXPECT_EQ(sprite->getWrapType(), TextureWrap::ClampToEdge);
    EXPECT_EQ(sprite->getBlendType(), SpriteBlend::Modulate);

    // A bool under WrapType is read as 0, which is Repeat and in range, so it is taken.
    set->setBool("WrapType", true);
    sprite->readProperties(*set);
    EXPECT_EQ(sprite->getWrapType(), TextureWrap::Repeat) << "a value of another type reads as 0";
}

TEST(SpriteNode, WritesOnlyValuesOffTheirDefaults)
{
    const RefPtr<SpriteNode> sprite = makeSprite();
    auto defaults = makeRef<Properties>();
    sprite->writeProperties(*defaults);
    auto plain = makeRef<Properties>();
    makeRef<BaseNode>(ContentKey(), nullptr, nullptr)->writeProperties(*plain);
    // At defaults, the sprite writes nothing beyond what a plain BaseNode writes.
    EXPECT_EQ(defaults->getCount(), plain->getCount());

    sprite->setImageStretchY(ImageStretch::Clip);
    sprite->setFlipY(true);
    sprite->setAdditiveBlending(true);
    auto changed = makeRef<Properties>();
    sprite->writeProperties(*changed);
    // Each of the three changed values adds one entry, and the untouched X stretch is still left
    // out.
    EXPECT_EQ(changed->getCount(), plain->getCount() + 3);
    EXPECT_EQ(changed->getInt("ImageStretchY"), ImageStretch::Clip);
    EXPECT_LT(changed->indexOf("ImageStretchX"), 0);
}

TEST(SpriteNode, ClonesTakeTheImageAndSettings)
{
    const RefPtr<Image> picture = makePicture(10, 10);
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setImageStretchX(ImageStretch::Keep);
    sprite->setFlipX(true);
    sprite->setBlendType(SpriteBlend::Add);
    sprite->setWrapType(TextureWrap::Repeat);
    sprite->setAtlasTexture(makeWholeAtlasImage(picture.get(), vector2d(1, 0), vector2d(3, 0)).get());
    sprite->setBatched(true);

    const RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(sprite->clone(nullptr, nullptr));
    auto* clone = dynamic_cast<SpriteNode*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getAtlasTexture(), sprite->getAtlasTexture());
    EXPECT_EQ(clone->getImageStretchX(), ImageStretch::Keep);
    EXPECT_TRUE(clone->getFlipX());
    EXPECT_EQ(clone->getMaterial().type, MaterialType::SpriteColorAdd);
    EXPECT_EQ(clone->getWrapType(), TextureWrap::Repeat);
    EXPECT_FALSE(clone->isBatched());
    // The clone's copied margins, flip and stretch must give the same top-left vertex as the
    // original once both are transformed.
    clone->updateTransform();
    sprite->updateTransform();
    EXPECT_EQ(positionOf(clone->getQuad().vertices[0]), positionOf(sprite->getQuad().vertices[0]));
}

TEST(SpriteNode, DroppingTheImageDropsTheTextureFromTheMaterial)
{
    const RefPtr<Image> picture = makePicture(10, 10);
    const RefPtr<SpriteNode> sprite = makeSprite();
    sprite->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    EXPECT_NE(sprite->getMaterial().layers[0].texture, nullptr);
    // Clearing the image also clears the texture in the material's first layer.
    sprite->setAtlasTexture(nullptr);
    EXPECT_EQ(sprite->getMaterial().layers[0].texture, nullptr);
}

} // namespace
} // namespace qe
