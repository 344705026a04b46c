/*
 * Tests how an AtlasTextureCollection file of pages (<a f>) and sub-images (<t n i r>) loads
 * through the content manager. The fixture writes two PNG pages, 32 x 32 and 64 x 16. loadWith
 * wraps the given sub-image elements in a collection that lists those files as pages 0 and 1.
 * Rectangles are given in pixels and come back divided by their page's size. Each sub-image can
 * also be loaded on its own by its n name, which image() checks.
 */
#include "engine/video/content/atlases/AtlasTextureCollection.h"

#include "tests/support/ContentTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::ContentWorld;
using test::LogCapture;
using test::narrowUtf8;

constexpr u32 kCollection = AtlasTextureCollection::kContentType;

class AtlasTextureCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writePng("atlases/p0.png", 32, 32);
        world.writePng("atlases/p1.png", 64, 16);
    }

    // Loads a collection of the two pages with the given "t" elements.
    RefPtr<AtlasTextureCollection> loadWith(const std::string& subImages)
    {
        world.writeText("atlases/set.xml", "<?xml version=\"1.0\"?>\n<AtlasTextureCollection>\n"
                                           "<a f=\"p0.png\"/>\n<a f=\"p1.png\"/>\n" +
                                               subImages + "</AtlasTextureCollection>\n");
        // Page names resolve inside atlases/, next to the XML, which is where the fixture wrote
        // them.
        return world.manager->loadAs<AtlasTextureCollection>(kCollection, stringw("atlases/set.xml"), false);
    }

    RefPtr<AtlasImage> image(const char* name)
    {
        return world.manager->loadAs<AtlasImage>(AtlasImage::kContentType, stringw(name), false);
    }

    ContentWorld world;
};

TEST_F(AtlasTextureCollectionTest, SubImagesWithoutANameOrAPageInRangeAreSkippedQuietly)
{
    LogCapture log;
    const RefPtr<AtlasTextureCollection> set = loadWith(R"(<t n="ok.png" i="1" r="0,0,32,8"/>
<t n="two.png" i="2" r="0,0,1,1"/>
<t n="minus.png" i="-1" r="0,0,1,1"/>
<t n="" i="0" r="0,0,1,1"/>
)");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->getSubImages().size(), 1u);
    EXPECT_EQ(set->getSubImages()[0]->getResourceName(), stringw("ok.png"));
    // ok.png is on page 1, which is 64 x 16: 32 / 64 and 8 / 16 both give 0.5.
    EXPECT_EQ(set->getSubImages()[0]->getSourceRect(), rect(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_FALSE(image("two.png"));
    EXPECT_FALSE(image("minus.png"));
    // Index 2 is past the two pages, -1 is below them, and the empty name is refused; none of
    // these writes a log line.
    EXPECT_EQ(log.lineCount(), 0u);
}

TEST_F(AtlasTextureCollectionTest, RectanglesAreReadWhateverSeparatesTheirNumbers)
{
    struct Case
    {
        const char* text;
        rect expected; // on the 32 x 32 page
    };
    // Any non-numeric text separates the numbers: "8,16,24,32" on the 32-pixel page gives 0.25,
    // 0.5, 0.75 and 1. Three numbers leave the fourth at 0, a right edge left of the left edge
    // gives the whole page, edges past the page are not clamped, and empty text gives an empty
    // rect.
    const Case cases[] = {
        {"8,16,24,32", rect(0.25f, 0.5f, 0.75f, 1.0f)}, {"8;16;24;32", rect(0.25f, 0.5f, 0.75f, 1.0f)},
        {"8 16 24 32", rect(0.25f, 0.5f, 0.75f, 1.0f)}, {"x8, y16 : 24 ; 32", rect(0.25f, 0.5f, 0.75f, 1.0f)},
        {"-8,0,16", rect(-0.25f, 0.0f, 0.5f, 0.0f)},    {"10,10,5,20", rect(0.0f, 0.0f, 1.0f, 1.0f)},
        {"0,0,64,64", rect(0.0f, 0.0f, 2.0f, 2.0f)},    {"", rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case writes the same path, so the manager is cleared to force a fresh load.
        world.manager->clear();
        const RefPtr<AtlasTextureCollection> set =
            loadWith(std::string("<t n=\"r.png\" i=\"0\" r=\"") + c.text + "\"/>\n");
        ASSERT_TRUE(set);
        ASSERT_EQ(set->getSubImages().size(), 1u);
        EXPECT_EQ(set->getSubImages()[0]->getSourceRect(), c.expected);
    }
}

TEST_F(AtlasTextureCollectionTest, OfTwoSubImagesWithOneNameTheCacheKeepsTheFirst)
{
    const RefPtr<AtlasTextureCollection> set = loadWith(R"(<t n="twin.png" i="0" r="0,0,4,4"/>
<t n="twin.png" i="1" r="0,0,8,8"/>
)");
    ASSERT_EQ(set->getSubImages().size(), 2u);
    // Both entries stay in the list, but loading by name returns the first.
    EXPECT_EQ(image("twin.png"), set->getSubImages()[0]);
}

TEST_F(AtlasTextureCollectionTest, APageThatDoesNotLoadLeavesAGapAndItsSubImagesOut)
{
    world.writeText("atlases/gap.xml", R"(<AtlasTextureCollection>
<a f="missing.png"/>
<a f="p0.png"/>
<t n="lost.png" i="0" r="0,0,4,4"/>
<t n="kept.png" i="1" r="0,0,4,4" b="1;2" a="3;4"/>
</AtlasTextureCollection>)");
    const RefPtr<AtlasTextureCollection> set =
        world.manager->loadAs<AtlasTextureCollection>(kCollection, stringw("atlases/gap.xml"), false);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->getTextures().size(), 2u);
    // The failed page keeps its slot as null so later page indices still match.
    EXPECT_FALSE(set->getTextures()[0]);
    // lost.png points at the missing page and is dropped.
    ASSERT_EQ(set->getSubImages().size(), 1u);
    const AtlasImage& kept = *set->getSubImages()[0];
    EXPECT_EQ(kept.getMarginBefore(), vector2d(1.0f, 2.0f));
    EXPECT_EQ(kept.getMarginAfter(), vector2d(3.0f, 4.0f));
    // The size is the 4 x 4 rectangle plus both margins: 4 + 1 + 3 = 8 and 4 + 2 + 4 = 10.
    EXPECT_EQ(kept.getSize(), vector2d(8.0f, 10.0f));
}

TEST_F(AtlasTextureCollectionTest, ASavedCollectionLoadsBackWithItsSubImages)
{
    const RefPtr<AtlasTextureCollection> set = loadWith(R"(<t n="b.png" i="1" r="0,0,32,8" b="1;1" a="2;0"/>
<t n="a.png" i="0" r="4,4,12,12"/>
<t n="c.png" i="0" r="10,10,5,20"/>
)");
    ASSERT_TRUE(world.manager->save(kCollection, set.get(), stringw("atlases/saved.xml"), nullptr));
    world.manager->clear();
    const RefPtr<AtlasTextureCollection> again =
        world.manager->loadAs<AtlasTextureCollection>(kCollection, stringw("atlases/saved.xml"), false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getTextureNames().size(), 2u);
    ASSERT_EQ(again->getSubImages().size(), 3u);
    // Written by page, then by name; the reversed rectangle as the whole page.
    const char* names[] = {"a.png", "c.png", "b.png"};
    // a.png on the 32-pixel page: 4 / 32 = 0.125 and 12 / 32 = 0.375. b.png on the 64 x 16 page:
    // 32 / 64 and 8 / 16 give 0.5.
    const rect rects[] = {rect(0.125f, 0.125f, 0.375f, 0.375f), rect(0.0f, 0.0f, 1.0f, 1.0f),
                          rect(0.0f, 0.0f, 0.5f, 0.5f)};
    for (u32 i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const AtlasImage& sub = *again->getSubImages()[i];
        EXPECT_EQ(narrowUtf8(sub.getResourceName()), names[i]);
        EXPECT_EQ(sub.getSourceRect(), rects[i]);
    }
    // Margins come back unchanged, as pixel values.
    EXPECT_EQ(again->getSubImages()[2]->getMarginBefore(), vector2d(1.0f, 1.0f));
    EXPECT_EQ(again->getSubImages()[2]->getMarginAfter(), vector2d(2.0f, 0.0f));
}

} // namespace
} // namespace qe
