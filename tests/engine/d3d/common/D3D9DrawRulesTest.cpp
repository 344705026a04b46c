/*
 * Checks three drawing helpers against tables of inputs and expected results, with no device
 * involved. clipImagePart cuts an image part, given as target position, source offset and size,
 * first to an optional clip rectangle and then to the target, and reports whether anything is
 * left. clipViewport clamps a rectangle to the screen, and alphaReferenceOf turns a material
 * parameter into an alpha-test reference.
 */
#include "engine/d3d/common/D3D9DrawRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qe::d3d9 {
namespace {

TEST(D3D9DrawRules, AnImagePartIsCutToItsClipAndToTheTarget)
{
    const size2du target(64, 48);
    const rectInt leftOfImage(0, 0, 10, 48);
    const rectInt middle(20, 10, 30, 20);
    const struct
    {
        const char* name;
        ImagePart part;
        const rectInt* clip;
        bool drawn;
        ImagePart expected;
    } rows[] = {
        {"inside", {10, 10, 0, 0, 8, 8}, nullptr, true, {10, 10, 0, 0, 8, 8}},
        {"clip entirely left of the image", {12, 0, 0, 0, 8, 8}, &leftOfImage, false, {}},
        {"clip touching the image's left edge", {10, 0, 0, 0, 8, 8}, &leftOfImage, false, {}},
        {"cut on all four sides by the clip", {16, 6, 2, 3, 20, 20}, &middle, true, {20, 10, 6, 7, 10, 10}},
        {"off the target's upper left", {-3, -5, 0, 0, 8, 8}, nullptr, true, {0, 0, 3, 5, 5, 3}},
        {"off the target's lower right", {60, 45, 1, 1, 8, 8}, nullptr, true, {60, 45, 1, 1, 4, 3}},
        {"wholly off the target", {64, 0, 0, 0, 8, 8}, nullptr, false, {}},
        {"empty source", {0, 0, 0, 0, 0, 8}, nullptr, false, {}},
    };
    // In the four-sided row the clip moves x from 16 to 20 and y from 6 to 10, so the source
    // offset grows by the same 4 to 6,7, and the clip's right and bottom edges 30 and 20 leave 10
    // by 10.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ImagePart part = row.part;
        ASSERT_EQ(clipImagePart(part, row.clip, target), row.drawn);
        // Fields are compared only for parts that are drawn.
        if (!row.drawn)
            continue;
        EXPECT_EQ(part.x, row.expected.x);
        EXPECT_EQ(part.y, row.expected.y);
        EXPECT_EQ(part.sourceX, row.expected.sourceX);
        EXPECT_EQ(part.sourceY, row.expected.sourceY);
        EXPECT_EQ(part.width, row.expected.width);
        EXPECT_EQ(part.height, row.expected.height);
    }
}

TEST(D3D9DrawRules, TheViewportStaysOnTheScreen)
{
    const size2du screen(64, 48);
    const struct
    {
        rectInt area;
        rectInt expected;
    } rows[] = {
        {{0, 0, 64, 48}, {0, 0, 64, 48}},     {{-10, -5, 100, 100}, {0, 0, 64, 48}},
        {{10, 10, 20, 30}, {10, 10, 20, 30}}, {{70, 50, 80, 60}, {64, 48, 64, 48}}, // beyond the lower right: empty
        {{10, 10, -5, 5}, {-5, 5, -5, 5}},                                          // inverted: empty
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.area.x0 << "," << row.area.y0 << "," << row.area.x1 << ","
                                        << row.area.y1);
        // Each edge is clamped on its own, so the inverted row ends as {-5,5,-5,5}, an empty area
        // with x0 equal to x1.
        const rectInt clipped = clipViewport(row.area, screen);
        EXPECT_EQ(clipped.x0, row.expected.x0);
        EXPECT_EQ(clipped.y0, row.expected.y0);
        EXPECT_EQ(clipped.x1, row.expected.x1);
        EXPECT_EQ(clipped.y1, row.expected.y1);
    }
}

TEST(D3D9DrawRules, TheAlphaReferenceScalesTheParameterAndTakesTheMiddleForZero)
{
    const struct
    {
        f32 parameter;
        u32 expected;
    } rows[] = {{0.5f, 127},   {0.0f, 127},  {1.0f, 255}, {0.25f, 63},
                {0.001f, 127}, {-1.0f, 127}, {2.0f, 255}, {NAN, 127}};
    // The parameter is scaled by 255 and truncated, 0.25 giving 63; a zero result, as from 0.001,
    // a negative value or NaN, becomes 127, and values past 1 stop at 255.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.parameter);
        EXPECT_EQ(alphaReferenceOf(row.parameter), row.expected);
    }
}

} // namespace
} // namespace qe::d3d9
