/*
 * Checks how a nine-grid sprite splits its node into nine quads. Corners keep their texel size
 * while edges and centre stretch, corners shrink in proportion when the node is too small, and
 * atlas margins count inside the deltas. The helpers build a grid at a size, run it through a
 * recording driver and read each piece back as a width, height and top-left texture coordinate.
 * Later tests cover the rebuild after a move, hit testing by bounds, property writing and cloning.
 */
#include "engine/nodes/sprite/NineGridSpriteNode.h"

#include "engine/scene/properties/Properties.h"
#include "tests/support/NodeContentDoubles.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::makePicture;
using test::makeWholeAtlasImage;

// Sets the bounds with zero depth and updates the transform, so the grid has a current transform
// before its first draw.
RefPtr<NineGridSpriteNode> makeGrid(const vector2d& size)
{
    auto grid = makeRef<NineGridSpriteNode>(ContentKey(), nullptr, nullptr);
    grid->setBounds(vector3d(size.x, size.y, 0));
    grid->updateTransform();
    return grid;
}

// The size of a piece and the texture coordinates of its top-left corner.
struct Piece
{
    f32 width;
    f32 height;
    vector2d texCoord;
};

// Vertex 0 is the top-left and vertex 2 the bottom-right corner of a piece, so their difference is
// the drawn size. Pieces are numbered row by row from the top-left, 0 to 8.
Piece pieceOf(const NineGridSpriteNode& grid, u32 index)
{
    const Vertex* v = grid.getPiece(index).vertices;
    return Piece{v[2].position.x - v[0].position.x, v[2].position.y - v[0].position.y, v[0].texCoord};
}

// Draws the grid through a recording driver; answers the driver.
RefPtr<test::RecordingVideoDriver> draw(NineGridSpriteNode& grid)
{
    auto driver = makeRef<test::RecordingVideoDriver>();
    grid.render(driver.get(), 0);
    // The pieces go through the quad batcher, so this flush is what hands them to the driver as
    // one draw.
    driver->getQuadBatcher()->flush();
    return driver;
}

TEST(NineGridSpriteNode, CornersKeepTheirSizeAndEdgesStretch)
{
    const RefPtr<Image> picture = makePicture(30, 30);
    const RefPtr<NineGridSpriteNode> grid = makeGrid(vector2d(200, 100));
    grid->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    const auto driver = draw(*grid);
    ASSERT_EQ(driver->draws.size(), 1u);
    // Nine quads of two triangles each give 18 primitives.
    EXPECT_EQ(driver->draws[0].primitiveCount, 18u) << "nine quads in one batch";

    struct Case
    {
        u32 piece;
        f32 width;
        f32 height;
    };
    // With no deltas set, the corners are 10 by 10 here. On the 200 by 100 node the middle column
    // is 200 - 20 = 180 wide and the middle row is 100 - 20 = 80 high.
    const Case cases[] = {{0, 10, 10}, {1, 180, 10}, {2, 10, 10},  {3, 10, 80}, {4, 180, 80},
                          {5, 10, 80}, {6, 10, 10},  {7, 180, 10}, {8, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const Piece piece = pieceOf(*grid, c.piece);
        EXPECT_FLOAT_EQ(piece.width, c.width);
        EXPECT_FLOAT_EQ(piece.height, c.height);
    }
    // Texture coordinates are in units of the 30-texel picture. The top edge starts 10 texels in,
    // at 10/30, and the bottom-right corner starts 10 texels above the bottom, at 1 - 10/30.
    EXPECT_FLOAT_EQ(pieceOf(*grid, 1).texCoord.x, 10.0f / 30.0f);
    EXPECT_FLOAT_EQ(pieceOf(*grid, 8).texCoord.y, 1.0f - 10.0f / 30.0f);
}

TEST(NineGridSpriteNode, CornersAreCroppedInProportionWhenTheNodeIsSmall)
{
    const RefPtr<Image> picture = makePicture(30, 30);
    struct Case
    {
        const char* label;
        vector2d size;
        vector2d topLeft;
        vector2d bottomRight;
        f32 leftWidth;
        f32 centreWidth;
        f32 rightWidth;
        f32 topHeight;
    };
    // When the two deltas on an axis sum past the node size, the excess is taken from each in
    // proportion to its delta. For example, 15 + 5 = 20 on a 10-wide node loses 10, so 7.5 and 2.5
    // remain and the centre collapses to 0.
    const Case cases[] = {
        {"12 wide: each side loses 4", vector2d(12, 100), vector2d(10, 10), vector2d(10, 10), 6, 0, 6, 10},
        {"unequal deltas lose in proportion", vector2d(10, 100), vector2d(15, 10), vector2d(5, 10), 7.5f, 0, 2.5f, 10},
        {"8 high", vector2d(100, 8), vector2d(10, 10), vector2d(10, 10), 10, 80, 10, 4},
        {"exactly the corners: no crop", vector2d(20, 20), vector2d(10, 10), vector2d(10, 10), 10, 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<NineGridSpriteNode> grid = makeGrid(c.size);
        grid->setTopLeftDelta(c.topLeft);
        grid->setBottomRightDelta(c.bottomRight);
        grid->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
        draw(*grid);
        EXPECT_FLOAT_EQ(pieceOf(*grid, 3).width, c.leftWidth);
        EXPECT_FLOAT_EQ(pieceOf(*grid, 4).width, c.centreWidth);
        EXPECT_FLOAT_EQ(pieceOf(*grid, 5).width, c.rightWidth);
        EXPECT_FLOAT_EQ(pieceOf(*grid, 1).height, c.topHeight);
        // The texels follow the cropped corner.
        EXPECT_FLOAT_EQ(pieceOf(*grid, 1).texCoord.x, c.leftWidth / 30.0f);
    }
}

TEST(NineGridSpriteNode, DeltasCountFromTheFullFrameWithMargins)
{
    // A 20 x 20 picture with margins of 4 before and 2 after: the frame is 26.
    const RefPtr<Image> picture = makePicture(20, 20);
    const RefPtr<NineGridSpriteNode> grid = makeGrid(vector2d(100, 60));
    grid->setAtlasTexture(makeWholeAtlasImage(picture.get(), vector2d(4, 4), vector2d(2, 2)).get());
    draw(*grid);
    // The picture starts after the 4-unit margin, so the top-left corner covers 4 to 10 and is
    // only 6 wide. The right corner covers 90 to 98 and is 8 wide, because the 2-unit margin after
    // it lies inside the 100-unit bounds.
    const Vertex* topLeft = grid->getPiece(0).vertices;
    EXPECT_EQ(topLeft[0].position.x, 4.0f);
    EXPECT_EQ(pieceOf(*grid, 0).width, 6.0f);
    EXPECT_EQ(pieceOf(*grid, 2).width, 8.0f);
    EXPECT_EQ(grid->getPiece(8).vertices[2].position.x, 98.0f);
}

// Uses the grid-line hook to move the line that ends the left column 5 units right. The test
// expects the left corner to widen from 10 to 15 while the texture coordinates stay where the
// unmoved grid puts them.
class MovedGrid : public NineGridSpriteNode
{
public:
    MovedGrid() : NineGridSpriteNode(ContentKey(), nullptr, nullptr) {}
    void adjustGridEdges(NineGridLines& lines) override { lines.x[1] += 5.0f; }
};

TEST(NineGridSpriteNode, TheGridHookMovesLinesButNotTexels)
{
    const RefPtr<Image> picture = makePicture(30, 30);
    const auto grid = makeRef<MovedGrid>();
    grid->updateTransform();
    grid->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    draw(*grid);
    EXPECT_EQ(pieceOf(*grid, 0).width, 15.0f);
    EXPECT_FLOAT_EQ(pieceOf(*grid, 1).texCoord.x, 10.0f / 30.0f);
}

TEST(NineGridSpriteNode, PiecesAreRebuiltAfterAMoveAndRecolouredInPlace)
{
    const RefPtr<Image> picture = makePicture(30, 30);
    const RefPtr<NineGridSpriteNode> grid = makeGrid(vector2d(100, 100));
    grid->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    draw(*grid);
    EXPECT_FALSE(grid->isGridDirty());
    grid->setPosition(vector3d(7, 9, 0));
    grid->setTintColor(color(0x80102030u));
    grid->updateTransform();
    // Moving marks the grid dirty and leaves the vertex positions for the next draw. The tint,
    // however, is written into the existing vertices at once, as piece 4 shows.
    EXPECT_TRUE(grid->isGridDirty());
    EXPECT_EQ(grid->getPiece(4).vertices[1].color, color(0x80102030u));
    draw(*grid);
    // The redraw rebuilt the pieces at the new position, so the top-left vertex sits at the node's
    // origin.
    EXPECT_EQ(grid->getPiece(0).vertices[0].position, vector3d(7, 9, 0));
}

TEST(NineGridSpriteNode, HitsInsideBoundsWithoutReadingPixels)
{
    // Transparent everywhere: the pixels do not matter.
    const RefPtr<Image> picture = makePicture(30, 30, 0x00000000u);
    struct Case
    {
        const char* label;
        u32 tint;
        bool canBeHit;
        vector2d point;
        bool hits;
    };
    // Hits come from the bounds, the hittable flag and the tint alpha, not from pixels. A tint of
    // 0x14 is an alpha of 20, which does not hit, and a grid with no image still hits inside its
    // bounds.
    const Case cases[] = {
        {"over a transparent corner", 0xFFFFFFFFu, true, vector2d(2, 2), true},
        {"outside", 0xFFFFFFFFu, true, vector2d(-2, 2), false},
        {"tint alpha 20", 0x14FFFFFFu, true, vector2d(2, 2), false},
        {"not hittable", 0xFFFFFFFFu, false, vector2d(2, 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<NineGridSpriteNode> grid = makeGrid(vector2d(50, 50));
        grid->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
        grid->setTintColor(color(c.tint));
        grid->setCanBeHit(c.canBeHit);
        EXPECT_EQ(grid->hitTest(c.point), c.hits);
    }
    EXPECT_TRUE(makeGrid(vector2d(50, 50))->hitTest(vector2d(2, 2))) << "no image needed";
}

TEST(NineGridSpriteNode, DeltasAreWrittenOnlyOffTheirDefaultAndResetDoesNothing)
{
    const RefPtr<NineGridSpriteNode> grid = makeGrid(vector2d(100, 100));
    auto plain = makeRef<Properties>();
    grid->writeProperties(*plain);
    EXPECT_LT(plain->indexOf("TopLeftDelta"), 0);

    grid->setTopLeftDelta(vector2d(10, 12));
    // Reset is accepted as a property, but reading it back gives false and the deltas stay at (10,
    // 12).
    EXPECT_TRUE(grid->setProperty(string("Reset"), makeRef<CPropertyDataBool>(true)));
    PropertyDataRef reset;
    ASSERT_TRUE(grid->getProperty(string("Reset"), reset));
    EXPECT_FALSE(static_cast<CPropertyDataBool*>(reset.get())->getValue());
    // Only the delta moved off its default is written. The untouched bottom-right delta and Reset
    // are left out.
    auto written = makeRef<Properties>();
    grid->writeProperties(*written);
    EXPECT_EQ(written->getVector2d("TopLeftDelta"), vector2d(10, 12));
    EXPECT_LT(written->indexOf("BottomRightDelta"), 0);
    EXPECT_LT(written->indexOf("Reset"), 0);
    EXPECT_EQ(grid->getTopLeftDelta(), vector2d(10, 12));
}

TEST(NineGridSpriteNode, ClonesTakeTheImageAndDeltas)
{
    const RefPtr<Image> picture = makePicture(30, 30);
    const RefPtr<NineGridSpriteNode> grid = makeGrid(vector2d(100, 100));
    grid->setAtlasTexture(makeWholeAtlasImage(picture.get()).get());
    grid->setBottomRightDelta(vector2d(3, 4));
    grid->setAdditiveBlending(true);
    const RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(grid->clone(nullptr, nullptr));
    auto* clone = dynamic_cast<NineGridSpriteNode*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // The clone points at the same atlas image, and it starts with its grid marked dirty.
    EXPECT_EQ(clone->getAtlasTexture(), grid->getAtlasTexture());
    EXPECT_EQ(clone->getBottomRightDelta(), vector2d(3, 4));
    EXPECT_TRUE(clone->getAdditiveBlending());
    EXPECT_TRUE(clone->isGridDirty());
}

} // namespace
} // namespace qe
