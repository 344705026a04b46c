/*
 * Tests PolygonNode through its public calls: vertex text is parsed and written back, carried by
 * property sets, checked for containment and hits, thinned by optimize, drawn into a recording
 * video driver and cloned. Each test builds its shapes with makePolygon, which sets the vertex
 * text and updates the transform, and reads the corners back as text through textOf.
 */
#include "engine/nodes/shapes/PolygonNode.h"

#include "engine/scene/properties/Properties.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

RefPtr<PolygonNode> makePolygon(const char* vertices)
{
    // Built with no parent and no scene manager; the transform is updated before returning so hit
    // tests and drawing can use it at once.
    auto polygon = makeRef<PolygonNode>(ContentKey(), nullptr, nullptr);
    polygon->setVerticesText(string(vertices));
    polygon->updateTransform();
    return polygon;
}

std::string textOf(const PolygonNode& polygon)
{
    // Copies the text into a std::string so EXPECT_EQ compares contents with the literals, not
    // pointers.
    return polygon.getVerticesText().c_str();
}

TEST(PolygonNode, TheVerticesTextRoundTrips)
{
    struct Case
    {
        const char* label;
        const char* read;
        const char* written;
    };
    // Text is x;y pairs split by commas. The halves, 10.5 and -10.5, go up to 11 and -10, while
    // 10.4 and -10.6 go to the nearest, 10 and -11; 1e30 and -1e30 end at the 32-bit limits.
    const Case cases[] = {
        {"integers", "0;0,100;0,50;80", "0;0,100;0,50;80"},
        {"halves round up, the rest to nearest", "10.5;10.4,-10.5;-10.6", "11;10,-10;-11"},
        {"anything before a number is skipped", " x=1 ; y=2 ,(3;4)", "1;2,3;4"},
        {"missing numbers are 0", "5,;7", "5;0,7;0"},
        {"a lone minus reads nothing", "-;-,3;-4", "0;0,3;-4"},
        {"huge numbers are written at the end of the range", "1e30;-1e30", "2147483647;-2147483648"},
        {"an empty text is one corner at 0", "", "0;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<PolygonNode> polygon = makePolygon(c.read);
        EXPECT_EQ(textOf(*polygon), c.written);
        // What was written reads back to the same text.
        EXPECT_EQ(textOf(*makePolygon(c.written)), c.written);
    }
}

TEST(PolygonNode, VerticesTravelThroughPropertySetsOnly)
{
    const RefPtr<PolygonNode> polygon = makePolygon("0;0,100;0,0;100");
    polygon->setShowVertices(true);
    polygon->setOptimizationTolerance(3.0f);
    auto set = makeRef<Properties>();
    polygon->writeProperties(*set);
    EXPECT_EQ(std::string(set->getString("Vertices").c_str()), "0;0,100;0,0;100");
    EXPECT_TRUE(set->getBool("ShowVertices"));
    // VisibleInGame and the two optimisation entries are left out of the written set, and Vertices
    // is absent from the property table, so the corners travel only through writeProperties and
    // readProperties.
    EXPECT_LT(set->indexOf("VisibleInGame"), 0);
    EXPECT_LT(set->indexOf("OptimizationTolerance"), 0);
    EXPECT_LT(set->indexOf("OptimizePolygon"), 0);
    EXPECT_LT(findProperty(polygon->getPropertyTable(), string("Vertices")), 0);

    const auto copy = makeRef<PolygonNode>(ContentKey(), nullptr, nullptr);
    copy->readProperties(*set);
    EXPECT_EQ(textOf(*copy), "0;0,100;0,0;100");
    // The box 0,0 to 100,100 comes from the smallest and largest x and y of the corners just read.
    EXPECT_EQ(copy->getBoundingBox(), rect(0, 0, 100, 100));
    EXPECT_TRUE(copy->getShowVertices());
}

TEST(PolygonNode, ContainmentFollowsTheEvenOddRule)
{
    const RefPtr<PolygonNode> triangle = makePolygon("0;0,100;0,0;100");
    // A square with a square hole traced as one outline.
    const RefPtr<PolygonNode> ring = makePolygon("0;0,30;0,30;30,0;30,0;0,10;10,10;20,20;20,20;10,10;10");
    struct Case
    {
        const char* label;
        const PolygonNode* polygon;
        vector2d point;
        bool inside;
    };
    const Case cases[] = {
        {"inside", triangle.get(), vector2d(10, 10), true},
        {"beyond the slanted side", triangle.get(), vector2d(60, 60), false},
        {"the far corner", triangle.get(), vector2d(100, 100), false},
        {"left of the box", triangle.get(), vector2d(-1, 10), false},
        // Edges and corners count as the half-open rule gives: inside on the
        // top and left, outside on the right and bottom.
        {"on the top edge", triangle.get(), vector2d(50, 0), true},
        {"on the left edge", triangle.get(), vector2d(0, 50), true},
        {"on the slanted edge", triangle.get(), vector2d(50, 50), false},
        {"on the corner at the origin", triangle.get(), vector2d(0, 0), true},
        {"on the corner at the top right", triangle.get(), vector2d(100, 0), false},
        {"on the corner at the bottom left", triangle.get(), vector2d(0, 100), false},
        {"in the ring", ring.get(), vector2d(5, 20), true},
        {"in the hole", ring.get(), vector2d(15, 15), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.polygon->containsPoint(c.point), c.inside);
    }
    EXPECT_FALSE(makePolygon("0;0,100;100")->containsPoint(vector2d(50, 50))) << "two corners hold nothing";
}

TEST(PolygonNode, HitsWhereItContainsThePointUnderItsTransform)
{
    const RefPtr<PolygonNode> polygon = makePolygon("0;0,10;0,10;10,0;10");
    // Moved to 100,100 the square covers 100 to 110, so 105,105 is its middle and 5,5 is where
    // that middle was before the move.
    polygon->setPosition(vector3d(100, 100, 0));
    polygon->setTintColor(color(0x00FFFFFFu));
    polygon->setCanBeHit(false);
    polygon->updateTransform();
    EXPECT_TRUE(polygon->hitTest(vector2d(105, 105))) << "tint and CanBeHit are not asked";
    EXPECT_FALSE(polygon->hitTest(vector2d(5, 5)));
    polygon->setScale(vector3d(0, 0, 1));
    polygon->updateTransform();
    EXPECT_FALSE(polygon->hitTest(vector2d(100, 100))) << "a transform without inverse";
    polygon->setScale(vector3d(1, 1, 1));
    polygon->setVisible(false);
    polygon->updateTransform();
    EXPECT_FALSE(polygon->hitTest(vector2d(105, 105)));
}

TEST(PolygonNode, OptimisingDropsNearlyStraightCornersDownToThree)
{
    struct Case
    {
        const char* label;
        const char* vertices;
        f32 tolerance;
        const char* left;
    };
    const Case cases[] = {
        {"a corner in the middle of a side goes", "0;0,50;0,100;0,100;100,0;100", 1.0f, "0;0,100;0,100;100,0;100"},
        {"a square keeps its corners", "0;0,100;0,100;100,0;100", 1.0f, "0;0,100;0,100;100,0;100"},
        {"a line of points stops at three", "0;0,10;0,20;0,30;0", 1.0f, "0;0,20;0,30;0"},
        {"a large tolerance stops at three too", "0;0,100;0,100;100,0;100", 1000.0f, "0;0,100;100,0;100"},
        {"three corners stay", "0;0,1;0,2;0", 1000.0f, "0;0,1;0,2;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<PolygonNode> polygon = makePolygon(c.vertices);
        const rect box = polygon->getBoundingBox();
        polygon->optimize(c.tolerance);
        EXPECT_EQ(textOf(*polygon), c.left);
        EXPECT_EQ(polygon->getBoundingBox(), box) << "the box is left as it was";
    }
}

TEST(PolygonNode, TheOptimizePropertyActsOnlyWhenSetToTrue)
{
    const RefPtr<PolygonNode> polygon = makePolygon("0;0,50;0,100;0,100;100,0;100");
    // False leaves all five corners; true runs the optimisation once, dropping 50;0, and reading
    // the property back still gives false, so it acts as a trigger and is not kept.
    polygon->setProperty(string("OptimizePolygon"), makeRef<CPropertyDataBool>(false));
    EXPECT_EQ(polygon->getVertices().size(), 5u);
    polygon->setProperty(string("OptimizePolygon"), makeRef<CPropertyDataBool>(true));
    EXPECT_EQ(polygon->getVertices().size(), 4u);
    PropertyDataRef value;
    ASSERT_TRUE(polygon->getProperty(string("OptimizePolygon"), value));
    EXPECT_FALSE(static_cast<CPropertyDataBool*>(value.get())->getValue());
}

TEST(PolygonNode, DrawsItsOutlineOnlyWhenVisibleInGame)
{
    const RefPtr<PolygonNode> polygon = makePolygon("0;0,10;0,10;10");
    polygon->setPosition(vector3d(20, 30, 0));
    polygon->setTintColor(color(0x80FF0000u));
    polygon->updateTransform();
    auto driver = makeRef<test::RecordingVideoDriver>();
    // Without VisibleInGame nothing is drawn, yet collectRenderItems still queues one item.
    polygon->render(driver.get(), 0);
    EXPECT_TRUE(driver->draws.empty());
    RenderQueue queue;
    polygon->collectRenderItems(queue);
    EXPECT_EQ(queue.size(), 1u);

    polygon->setVisibleInGame(true);
    polygon->render(driver.get(), 0);
    ASSERT_EQ(driver->draws.size(), 1u);
    // One line loop with one primitive per corner, so 3 for the triangle; m[12] holds the node's x
    // position, 20, and the driver's world matrix is back at identity after the draw.
    const test::RecordedDraw& outline = driver->draws[0];
    EXPECT_EQ(outline.primitiveType, PrimitiveType::LineLoop);
    EXPECT_EQ(outline.primitiveCount, 3u);
    EXPECT_EQ(outline.world.m[12], 20.0f);
    EXPECT_EQ(outline.material.type, MaterialType::TransparentVertexAlpha);
    EXPECT_EQ(outline.vertices[1].color, color(0x80FF0000u)) << "white lines times the tint";
    EXPECT_TRUE(driver->world.isIdentity());
    EXPECT_TRUE(driver->polygons.empty());

    polygon->setShowVertices(true);
    polygon->render(driver.get(), 0);
    // One marker per corner; the third corner 10;10 moved by the position 20;30 lands at 30;40, so
    // the markers are placed in world space.
    ASSERT_EQ(driver->polygons.size(), 3u);
    EXPECT_EQ(driver->polygons[2].center, vector2d(30, 40));
    EXPECT_EQ(driver->polygons[2].radius, 4.0f);
    EXPECT_EQ(driver->polygons[2].vertexCount, 10);
    EXPECT_EQ(driver->polygons[2].lineColor, color(0xFF00FF00u));
}

TEST(PolygonNode, ClonesTakeTheCornersButNotTheTolerance)
{
    const RefPtr<PolygonNode> polygon = makePolygon("1;2,3;4,5;7");
    polygon->setAutoAdjust(true);
    polygon->setOptimizationTolerance(9.0f);
    // adopt takes the pointer that clone returns into the RefPtr, and the dynamic_cast then checks
    // the clone's class.
    const RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(polygon->clone(nullptr, nullptr));
    auto* clone = dynamic_cast<PolygonNode*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(textOf(*clone), "1;2,3;4,5;7");
    // The box 1,2 to 5,7 comes from the smallest and largest of the x values 1, 3, 5 and the y
    // values 2, 4, 7.
    EXPECT_EQ(clone->getBoundingBox(), rect(1, 2, 5, 7));
    EXPECT_TRUE(clone->getAutoAdjust());
    // The tolerance 9 set on the source is not carried over; the clone reads 1.
    EXPECT_EQ(clone->getOptimizationTolerance(), 1.0f);
}

} // namespace
} // namespace qe
