/*
 * Tests the bitmap font loader and text measurement through the content manager. The fixture
 * writes a 32 x 16 page PNG. loadFont wraps a glyph body with fontFile, clears the manager so the
 * same path loads afresh, and loads it as a Font. Glyph rectangles, per-glyph spacing, ordered
 * kerning pairs and a Properties block of font-wide settings together decide how measureText sizes
 * each line. An optional test runs the font generator when it is built.
 */
#include "engine/video/content/fonts/BitmapFont.h"

#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyData.h"
#include "tests/support/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

#ifdef QE_HAVE_FONTGEN
#include "tools/fontgen/FontGenerator.h"
#endif

namespace qe {
namespace {

using test::ContentWorld;
using test::fontFile;

// Glyphs: A 8 x 10 with spacing 1 before and 1 after, 2 below the line's
// top; B 6 x 12 with 2 after and 1 below it; space 4 x 0. Line height 13.
const char kGlyphs[] = R"(<Properties><vector2d Name="GlobalKerning" Value="1;3"/></Properties>
<c c="A" r="0;0;8;10" b="1;2" a="1;0"/>
<c c="B" r="8;0;14;12" b="0;0" a="2;1" i="0"/>
<c c=" " r="14;0;18;0"/>
<k c="AB" k="-2"/>
)";

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override { world.writePng("fonts/page.png", 32, 16); }

    RefPtr<Font> loadFont(const std::string& body, const std::string& page = "page.png")
    {
        world.manager->clear();
        world.writeText("fonts/f.qfnt", fontFile(page, body));
        return world.manager->loadAs<Font>(Font::kContentType, stringw("fonts/f.qfnt"), false);
    }

    ContentWorld world;
};

TEST_F(FontTest, MeasuresLinesOfGlyphsWithSpacingAndKerning)
{
    const RefPtr<Font> font = loadFont(kGlyphs);
    ASSERT_TRUE(font);
    // The line height is the tallest glyph with its offsets: A gives 2 + 10 = 12 and B gives 12 +
    // 1 = 13.
    EXPECT_EQ(font->getLineHeight(), 13.0f);
    EXPECT_EQ(font->getGlobalKerning(), vector2d(1.0f, 3.0f));
    struct Case
    {
        const char* label;
        const char16_t* text;
        vector2d extra;
        vector2d size;
    };
    // A is 1 + 8 + 1 = 10 wide and B 0 + 6 + 2 = 8. Between two glyphs the global x of 1 and any
    // pair kerning are added, so AB is 10 + 1 - 2 + 8 = 17 and AA is 21. Lines are 13 high with
    // the global y of 3 between them, so two lines give 29 and three give 45. Extra (1, 1) raises
    // the gaps to 2 and 4, giving 22 and 30.
    const Case cases[] = {
        {"empty", u"", vector2d(), vector2d(0.0f, 13.0f)},
        {"one glyph", u"A", vector2d(), vector2d(10.0f, 13.0f)},
        {"a kerned pair: kerning once between them", u"AB", vector2d(), vector2d(17.0f, 13.0f)},
        {"CR LF is one break", u"A\r\nB", vector2d(), vector2d(10.0f, 29.0f)},
        {"lone CR and LF break too", u"A\rB\nAB", vector2d(), vector2d(17.0f, 45.0f)},
        {"an empty last line", u"AA\n", vector2d(), vector2d(21.0f, 29.0f)},
        {"unknown characters measure as the space", u"?", vector2d(), vector2d(4.0f, 13.0f)},
        {"extra kerning adds to the global", u"AA\nA", vector2d(1.0f, 1.0f), vector2d(22.0f, 30.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(font->measureText(stringw(c.text), c.extra), c.size);
    }
    EXPECT_EQ(font->getCharDimension(u'A', true), vector2d(8.0f, 10.0f));
    // Without the flag the width grows from the rectangle's 8 to 11, while the height stays 10.
    EXPECT_EQ(font->getCharDimension(u'A', false), vector2d(11.0f, 10.0f));
    EXPECT_EQ(font->getKerning(u'A', u'B'), -2);
    // Pairs are ordered: only A followed by B is kerned.
    EXPECT_EQ(font->getKerning(u'B', u'A'), 0);
}

TEST_F(FontTest, GlyphLookupAndKerningFollowTheFileRules)
{
    // The second A is taller: it is not looked up, but counts for the line.
    // No space: unknown characters take glyph 0. Pairs need two characters.
    const RefPtr<Font> font = loadFont(R"(<c c="A" r="0;0;8;10"/>
<c c="A" r="0;0;8;20"/>
<c c="B" r="0;0;6;6"/>
<k c="A" k="5"/>
<k c="ABC" k="5"/>
<k c="BA" k="1"/>
<k c="BA" k="3"/>
)");
    ASSERT_TRUE(font);
    // Both A entries count as glyphs. Lookup finds the first, with height 10, while the second's
    // 20 sets the line height.
    EXPECT_EQ(font->getGlyphCount(), 3u);
    EXPECT_EQ(font->getGlyph(u'A')->height, 10.0f);
    EXPECT_EQ(font->getLineHeight(), 20.0f);
    // With no space glyph, unknown characters fall back to glyph 0.
    EXPECT_EQ(font->getGlyph(u'?'), &font->getGlyphAt(0));
    // The one- and three-character pairs are ignored, and of the two BA entries the later value,
    // 3, is kept.
    EXPECT_EQ(font->getKerning(u'B', u'A'), 3);
    EXPECT_EQ(font->getKerning(u'A', u'B'), 0);
    EXPECT_EQ(font->getKerning(u'A', 0), 0);
}

TEST_F(FontTest, AFontWithoutGlyphsMeasuresNothing)
{
    const RefPtr<Font> font = loadFont("");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getGlyph(u'A'), nullptr);
    EXPECT_EQ(font->getLineHeight(), 0.0f);
    // With no glyphs and a zero line height, even a line break and extra kerning measure as (0,
    // 0).
    EXPECT_EQ(font->measureText(stringw(u"AB\nC"), vector2d(1, 1)), vector2d());
    EXPECT_EQ(font->getCharDimension(u'A', false), vector2d());
}

TEST_F(FontTest, OnlyBitmapFontsLoad)
{
    world.writeText("fonts/other.qfnt", R"(<Font Type="Vector"><c c="A" r="0;0;1;1"/></Font>)");
    // A Type other than bitmap is refused, and so is a file whose root is <Glyphs>.
    EXPECT_FALSE(world.manager->loadAs<Font>(Font::kContentType, stringw("fonts/other.qfnt"), false));
    world.writeText("fonts/none.qfnt", R"(<Glyphs/>)");
    EXPECT_FALSE(world.manager->loadAs<Font>(Font::kContentType, stringw("fonts/none.qfnt"), false));
}

TEST_F(FontTest, PagesLoadRelativeToTheFontAndOutOfRangePagesAreNone)
{
    const RefPtr<Font> font = loadFont(kGlyphs);
    ASSERT_EQ(font->getPageCount(), 1u);
    ASSERT_TRUE(font->getPage(0));
    // The page name is resolved against the font's folder, so page.png becomes fonts/page.png.
    EXPECT_EQ(font->getPage(0)->getResourceName(), stringw("fonts/page.png"));
    EXPECT_EQ(font->getPage(1), nullptr);
    // Indexes out of range, negative ones included, give null.
    EXPECT_EQ(font->getPage(-1), nullptr);
    EXPECT_EQ(font->getResourceName(), stringw("fonts/f.qfnt"));
    EXPECT_EQ(font->getResourceLoader(), world.manager.get());

    const RefPtr<Font> missing = loadFont(kGlyphs, "nowhere.png");
    ASSERT_EQ(missing->getPageCount(), 1u);
    // A page that fails to load still counts, as a null entry.
    EXPECT_EQ(missing->getPage(0), nullptr);
}

TEST_F(FontTest, FontWideSettingsReadAndWriteAsProperties)
{
    const RefPtr<Font> wrongType = loadFont(
        R"(<Properties><float Name="GlobalKerning" Value="2"/><vector2d Name="GlobalBaseline" Value="1;1"/></Properties>)");
    ASSERT_TRUE(wrongType);
    // Settings stored with the wrong property type are ignored and keep their zero defaults.
    EXPECT_EQ(wrongType->getGlobalKerning(), vector2d());
    EXPECT_EQ(wrongType->getGlobalBaseline(), 0.0f);

    struct Case
    {
        vector2d kerning;
        f32 baseline;
        bool writesKerning;
        bool writesBaseline;
    };
    // A zero kerning and a baseline as small as 0.0000005 are treated as unset and are not
    // written; each nonzero value adds one property.
    const Case cases[] = {
        {vector2d(), 0.0000005f, false, false},
        {vector2d(0.0f, 1.0f), -0.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseline);
        wrongType->setGlobalKerning(c.kerning);
        wrongType->setGlobalBaseline(c.baseline);
        const auto set = makeRef<Properties>(nullptr);
        wrongType->writeProperties(*set);
        EXPECT_EQ(set->indexOf("GlobalKerning") >= 0, c.writesKerning);
        EXPECT_EQ(set->indexOf("GlobalBaseline") >= 0, c.writesBaseline);
        EXPECT_EQ(set->getCount(), (c.writesKerning ? 1u : 0u) + (c.writesBaseline ? 1u : 0u));
    }
}

#ifdef QE_HAVE_FONTGEN
TEST_F(FontTest, AGeneratedFontLoadsWithItsGlyphsPagesAndKerning)
{
    const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!std::filesystem::exists(fontPath))
        GTEST_SKIP() << "no DejaVu font here (package fonts-dejavu-core)";
    FontGeneratorOptions options;
    options.fontFile = stringw(fontPath);
    options.output = stringw("fonts/DejaVu.qfnt");
    options.pixelSize = 20;
    // A 64-pixel page limit forces the glyphs onto several pages.
    options.maxPageSide = 64;
    FontGeneratorResult result;
    std::string error;
    ASSERT_TRUE(generateFont(options, result, error)) << error;
    EXPECT_EQ(result.glyphs, 95u);
    EXPECT_GT(result.kerningPairs, 0u);
    EXPECT_GT(result.pages, 1u);

    const RefPtr<Font> font = world.manager->loadAs<Font>(Font::kContentType, options.output, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getGlyphCount(), result.glyphs);
    EXPECT_EQ(font->getPageCount(), result.pages);
    EXPECT_EQ(font->getLineHeight(), static_cast<f32>(result.lineHeight));
    for (u32 page = 0; page < font->getPageCount(); ++page) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(font->getPage(static_cast<s32>(page)));
        const size2du size = font->getPage(static_cast<s32>(page))->getTexture()->getImageSize();
        // x & (x - 1) is zero only for zero or a power of two, so each page texture's sides are
        // checked to be powers of two.
        EXPECT_EQ(size.width & (size.width - 1), 0u);
        EXPECT_EQ(size.height & (size.height - 1), 0u);
    }
    const vector2d line = font->measureText(stringw(u"Hello, World"), vector2d());
    EXPECT_GT(line.x, 60.0f);
    // A single line of text measures exactly one line height.
    EXPECT_EQ(line.y, font->getLineHeight());
    // Kerning pulls A and V together.
    EXPECT_LT(font->measureText(stringw(u"AV"), vector2d()).x,
              font->measureText(stringw(u"A"), vector2d()).x + font->measureText(stringw(u"V"), vector2d()).x);
}
#endif

} // namespace
} // namespace qe
