/*
 * Tests the rectangle packer and the atlas builder that uses it. The packer cases check page sizes
 * and spacing directly from the returned placements. The atlas tests go further: frames are built
 * and written into the test's content world, then loaded back through the content manager, both as
 * a texture collection and as single atlas images. The command test drives runAtlasPacker with
 * argument lists and reads the written collection back the same way.
 */
#include "tools/atlaspack/AtlasPacker.h"
#include "tools/atlaspack/RectanglePacker.h"

#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::ContentWorld;
using test::narrowUtf8;

bool isPowerOfTwo(u32 value)
{
    // Clearing the lowest set bit leaves zero only when exactly one bit was set; zero itself is
    // excluded first.
    return value != 0 && (value & (value - 1)) == 0;
}

TEST(RectanglePacker, PagesArePowersOfTwoAndRectanglesDoNotOverlap)
{
    struct Case
    {
        const char* label;
        std::vector<size2du> sizes;
        u32 maxSide;
        u32 padding;
        // The number of pages the packer must produce for this case.
        u32 pages;
    };
    // In "more than a page holds", 30 + 1 + 30 = 61 fits within 64 but three across would need 92.
    // Each page therefore takes four squares, and nine squares need three pages. Zero-area
    // rectangles still get a placement and a page.
    const Case cases[] = {
        {"one small", {size2du(3, 5)}, 64, 1, 1},
        {"a row and a shelf", {size2du(30, 10), size2du(30, 10), size2du(30, 20), size2du(5, 5)}, 64, 2, 1},
        {"more than a page holds", std::vector<size2du>(9, size2du(30, 30)), 64, 1, 3},
        {"empty pictures", {size2du(0, 0), size2du(4, 0)}, 16, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PackedPages packed;
        std::string error;
        ASSERT_TRUE(packRectangles(c.sizes, c.maxSide, c.padding, packed, error)) << error;
        EXPECT_EQ(packed.pages.size(), c.pages);
        for (const size2du& page : packed.pages) {
            EXPECT_TRUE(isPowerOfTwo(page.width) && isPowerOfTwo(page.height));
            EXPECT_LE(page.width, c.maxSide);
        }
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const PackedRectangle& a = packed.placements[i];
            ASSERT_LT(a.page, packed.pages.size());
            // Each rectangle must lie wholly inside the page it was placed on.
            EXPECT_LE(a.x + c.sizes[i].width, packed.pages[a.page].width);
            EXPECT_LE(a.y + c.sizes[i].height, packed.pages[a.page].height);
            for (size_t j = i + 1; j < c.sizes.size(); ++j) {
                const PackedRectangle& b = packed.placements[j];
                // Two placements are apart when they sit on different pages, or when they leave at
                // least the padding between them along x or along y. With padding above zero,
                // touching rectangles fail.
                const bool apart = a.page != b.page || a.x + c.sizes[i].width + c.padding <= b.x ||
                                   b.x + c.sizes[j].width + c.padding <= a.x ||
                                   a.y + c.sizes[i].height + c.padding <= b.y ||
                                   b.y + c.sizes[j].height + c.padding <= a.y;
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
    }
}

TEST(RectanglePacker, RefusesWhatCannotFit)
{
    PackedPages packed;
    std::string error;
    // 65 exceeds the 64 side limit. A 48 limit, which is not a power of two, is refused even for a
    // 1 by 1 rectangle.
    EXPECT_FALSE(packRectangles({size2du(65, 1)}, 64, 0, packed, error));
    EXPECT_FALSE(packRectangles({size2du(1, 1)}, 48, 0, packed, error));
}

TEST(AtlasPacker, PackedFramesLoadAsAtlasImagesOfTheirOriginalSize)
{
    ContentWorld world;
    std::vector<AtlasFrame> frames;
    for (u32 i = 0; i < 6; ++i) {
        // A transparent border of i pixels left and top, 1 right and bottom.
        auto picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(20 + i, 9));
        picture->fill(color(0));
        // The visible block spans columns i to 18 + i and rows i to 7. Trimming therefore leaves
        // 19 by 8 - i.
        for (u32 y = i; y < 8; ++y)
            for (u32 x = i; x < 19 + i; ++x)
                picture->setPixel(x, y, color(0xFF00FF00u));
        frames.push_back(AtlasFrame{frameName(stringw("fx/spark_"), i, stringw(".png")), picture});
    }
    AtlasOptions options;
    // Trimmed frames are 19 wide, so no two share a row within 32. Their heights, 8 down to 3,
    // total 33, more than one 32-pixel page can stack.
    options.maxSide = 32;
    AtlasBuild build;
    std::string error;
    ASSERT_TRUE(buildAtlas(frames, options, stringw("sparks"), build, error)) << error;
    EXPECT_GT(build.pages.size(), 1u);
    ASSERT_TRUE(writeAtlas(*world.fileSystem, stringw("atlases/sparks.xml"), build, error)) << error;

    const RefPtr<AtlasTextureCollection> set = world.manager->loadAs<AtlasTextureCollection>(
        AtlasTextureCollection::kContentType, stringw("atlases/sparks.xml"), false);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->getTextureNames().size(), build.pages.size());
    // Page names come from the stem passed to buildAtlas, numbered from zero.
    EXPECT_EQ(narrowUtf8(set->getTextureNames()[0]), "sparks_0.png");
    for (u32 i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const stringw name = frameName(stringw("fx/spark_"), i, stringw(".png"));
        const RefPtr<AtlasImage> image = world.manager->loadAs<AtlasImage>(AtlasImage::kContentType, name, false);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getFrameNumber(), static_cast<s32>(i));
        EXPECT_EQ(narrowUtf8(image->getBaseName()), "fx/spark_");
        // The loaded image reports the untrimmed size. For i = 2 that is 19 + 2 + 1 by 6 + 2 + 1,
        // which gives 22 by 9.
        EXPECT_EQ(image->getSize(), vector2d(20.0f + static_cast<f32>(i), 9.0f));
        EXPECT_EQ(image->getMarginBefore(), vector2d(static_cast<f32>(i), static_cast<f32>(i)));
        EXPECT_EQ(image->getMarginAfter(), vector2d(1.0f, 1.0f));
        const size2du page = image->getTexture()->getImageSize();
        EXPECT_TRUE(isPowerOfTwo(page.width) && isPowerOfTwo(page.height));
    }
}

TEST(AtlasPacker, TheCommandNamesFramesInInputOrder)
{
    ContentWorld world;
    // The files are written out of name order, together with a non-PNG file, so the folder case
    // shows both sorting and filtering.
    world.writePng("in/b.png", 4, 4);
    world.writePng("in/a.png", 4, 4);
    world.writePng("in/sub/c.png", 2, 2);
    world.writeText("in/notes.txt", "not a picture");
    struct Case
    {
        std::vector<std::string> arguments;
        std::vector<std::string> names;
    };
    // In the folder case, names follow the sorted walk, with the prefix and the subfolder kept. In
    // the frames case, numbers follow argument order, so b.png becomes walk_0000.
    const Case cases[] = {
        {{"out/plain.xml", "--prefix", "ui/", "in"}, {"ui/a.png", "ui/b.png", "ui/sub/c.png"}},
        {{"out/walk.xml", "--frames", "anim/walk_", "in/b.png", "in/a.png"},
         {"anim/walk_0000.png", "anim/walk_0001.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::string output;
        std::string error;
        ASSERT_EQ(runAtlasPacker(c.arguments, output, error), 0) << error;
        const RefPtr<AtlasTextureCollection> set = world.manager->loadAs<AtlasTextureCollection>(
            AtlasTextureCollection::kContentType, stringw(c.arguments[0].c_str()), false);
        ASSERT_TRUE(set);
        std::vector<std::string> names;
        for (const auto& image : set->getSubImages())
            names.push_back(narrowUtf8(image->getResourceName()));
        // Sub-image order is not what is checked, so the names are sorted before comparing.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
    }
    std::string output;
    std::string error;
    // No input gives 2, an unparseable size gives 2, and an unreadable picture gives 1.
    EXPECT_EQ(runAtlasPacker({"out/x.xml"}, output, error), 2);
    EXPECT_EQ(runAtlasPacker({"out/x.xml", "--max-size", "many", "in"}, output, error), 2);
    EXPECT_EQ(runAtlasPacker({"out/x.xml", "in/missing.png"}, output, error), 1);
}

} // namespace
} // namespace qe
