/*
 * Checks how TextNode lays out and draws text, using a made-up font. Most tests build a node with
 * makeText, set wrap, alignment, scale or kerning, and then call setText. setText breaks the text
 * into lines and builds one quad for each drawn glyph. The results are read back through the line,
 * width and glyph-rect getters, through a recording video driver, or through a render queue. Case
 * tables run in loops under SCOPED_TRACE. The dictionary is an engine-wide service, so a case
 * clears any phrases set before it, and the fixture's destructor clears them again.
 */
#include "engine/nodes/text/TextNode.h"

#include "engine/core/system/EngineServices.h"
#include "engine/core/text/Dictionary.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/NodeContentDoubles.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::makePicture;
using test::makeWholeAtlasImage;
using test::TestFont;

// Every glyph is kAdvance wide and kLineHeight high, so a run of n characters measures n * 10 and
// each line adds 20 to the text height.
constexpr f32 kAdvance = 10.0f;
constexpr f32 kLineHeight = 20.0f;

// Keeps only the low byte of each UTF-16 unit, which is enough for the ASCII the tests compare
// against.
std::string narrow(const stringw& text)
{
    std::string out;
    for (u32 i = 0; i < text.size(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

// Lines joined by "|", each followed by "*" when it ended at a line break.
std::string linesOf(const TextNode& node)
{
    std::string out;
    for (u32 i = 0; i < node.getLines().size(); ++i) {
        if (i > 0)
            out += "|";
        out += narrow(node.getLines()[i]);
        // getHardBreaks runs parallel to getLines, with one flag for each line.
        if (node.getHardBreaks()[i])
            out += "*";
    }
    return out;
}

// A font whose glyphs are all 10 x 20 texels without spacing, on a 128 x 128
// page: every character advances 10.
class TextNodeTest : public testing::Test
{
protected:
    TextNodeTest() : picture(makePicture(128, 128)), font(makeRef<TestFont>())
    {
        // The only page is the whole 128 x 128 picture, so texture coordinates are texel positions
        // divided by 128.
        font->addPage(makeWholeAtlasImage(picture.get()).get());
        const char16_t characters[] = u"abcdx ,;-A%";
        for (u32 i = 0; characters[i]; ++i) {
            // With eleven characters i % 12 equals i, so 'a' spans 0..10 and 'b' spans 10..20,
            // which the texture-coordinate test below relies on.
            const f32 x = static_cast<f32>(i % 12) * kAdvance;
            font->addGlyph(characters[i], 0, rect(x, 0, x + kAdvance, kLineHeight));
        }
    }

    // The dictionary is shared by every node and test, so phrases set in one test must not reach
    // the next.
    ~TextNodeTest() override { EngineServices::instance()->getDictionary()->clear(); }

    RefPtr<TextNode> makeText(f32 width = 100.0f, f32 height = 100.0f)
    {
        // The default 100 x 100 bounds are what the alignment and hit-test numbers below assume.
        auto node = makeRef<TextNode>(ContentKey(), nullptr, nullptr);
        node->setBounds(vector3d(width, height, 0));
        node->updateTransform();
        node->setFont(font.get());
        return node;
    }

    static void setPhrase(const char* tag, const char16_t* phrase)
    {
        EngineServices::instance()->getDictionary()->setPhrase(string(tag), stringw(phrase));
    }

    // Left edge of glyph index's quad, without the half-pixel border.
    static f32 glyphLeft(const TextNode& node, u32 index) { return node.getGlyphRect(index).x1 + 0.5f; }

    RefPtr<Image> picture;
    RefPtr<TestFont> font;
};

TEST_F(TextNodeTest, BreaksLinesAtBreaksAndWhereTheyWrap)
{
    // align is a raw number: the labels show 2 as centred, 3 as right and 4 as justified, and 1 is
    // used where alignment does not matter.
    struct Case
    {
        const char* label;
        const char16_t* text;
        bool wordWrap;
        f32 width;
        const char16_t* charWrap;    // phrase of IsCharWrapOn; null: none
        const char16_t* punctuation; // phrase of PunctuationMarks; null: none
        s32 align;
        const char* lines;
    };
    // At width 45, "aaa bbb" wraps after "aaa" because the whole text would reach 70. With char
    // wrap each line takes four glyphs (40), since a fifth would reach 50, which gives
    // "aaaa|aaaa|aa". At 35, "aa," (30) fits but "aa,b" (40) does not, so the line breaks after
    // the mark.
    const Case cases[] = {
        {"CR LF is one break", u"A\r\nB", false, 100, nullptr, nullptr, 1, "A*|B"},
        {"lone CR and LF", u"a\rb\nc", false, 100, nullptr, nullptr, 1, "a*|b*|c"},
        {"an empty last line", u"a\n", false, 100, nullptr, nullptr, 1, "a*|"},
        {"CR LF while wrapping", u"ab\r\ncd", true, 100, nullptr, nullptr, 1, "ab*|cd"},
        {"a space wraps and is dropped", u"aaa bbb", true, 45, nullptr, nullptr, 1, "aaa|bbb"},
        {"one space after the wrap is skipped too", u"aaa  bbb", true, 45, nullptr, nullptr, 1, "aaa|bbb"},
        {"without wrap nothing wraps", u"aaa bbb", false, 45, nullptr, nullptr, 1, "aaa bbb"},
        {"a long word stays whole", u"aaaaaaaaaa", true, 45, nullptr, nullptr, 1, "aaaaaaaaaa"},
        {"char wrap breaks anywhere", u"aaaaaaaaaa", true, 45, u"true", nullptr, 1, "aaaa|aaaa|aa"},
        {"char wrap wants exactly true", u"aaaaaaaaaa", true, 45, u"True", nullptr, 1, "aaaaaaaaaa"},
        {"a mark at the line's start does not count", u"a bbbbbb", true, 25, nullptr, nullptr, 1, "a bbbbbb"},
        {"a punctuation mark stays on the first line", u"aa,bb", true, 35, nullptr, nullptr, 1, "aa,|bb"},
        {"a hyphen is a mark", u"aa-bb", true, 35, nullptr, nullptr, 1, "aa-|bb"},
        {"the dictionary's marks replace the default", u"aa,bb", true, 35, nullptr, u";", 1, "aa,bb"},
        {"a leading space leaves an empty line", u" aaaa", true, 25, nullptr, nullptr, 1, "|aaaa"},
        {"a break that makes its line wrap leaves the wrapped part soft", u"aaa bb\nc", true, 65, nullptr, nullptr, 1,
         "aaa|bb*|c"},
        {"centred lines are trimmed", u" ab \r\n\tcd", false, 100, nullptr, nullptr, 2, "ab*|cd"},
        {"justified lines are trimmed", u" ab ", false, 100, nullptr, nullptr, 4, "ab"},
        {"right-aligned lines are not", u" ab ", false, 100, nullptr, nullptr, 3, " ab "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case so that one case's phrases do not change the next.
        EngineServices::instance()->getDictionary()->clear();
        if (c.charWrap)
            setPhrase(TextNode::kCharWrapTag, c.charWrap);
        if (c.punctuation)
            setPhrase(TextNode::kPunctuationTag, c.punctuation);
        const RefPtr<TextNode> node = makeText(c.width);
        node->setWordWrap(c.wordWrap);
        node->setTextHAlign(c.align);
        // Set after wrap and alignment so the text is broken and trimmed with them.
        node->setText(stringw(c.text));
        EXPECT_EQ(linesOf(*node), c.lines);
    }
}

TEST_F(TextNodeTest, AlignmentChangesDoNotBreakOrTrimAgain)
{
    const RefPtr<TextNode> node = makeText();
    node->setText(stringw(u" ab"));
    // Alignment is changed after setText, so the lines are neither broken nor trimmed again and
    // the leading space stays; (100 - 30) / 2 = 35 is where glyph 0, the space, starts.
    node->setTextHAlign(TextHAlign::Center);
    EXPECT_EQ(linesOf(*node), " ab");
    // Centred by the untrimmed width 30.
    EXPECT_EQ(glyphLeft(*node, 0), 35.0f);
}

TEST_F(TextNodeTest, LinesAlignInsideTheBounds)
{
    struct Case
    {
        const char* label;
        s32 hAlign;
        s32 vAlign;
        f32 left;
        f32 top;
    };
    // Three lines of 20 high; the first is "aa", 20 wide, in 100 x 100.
    const Case cases[] = {
        {"left, top", TextHAlign::Left, TextVAlign::Top, 0, 0},
        {"other values mean left and top", 0, 7, 0, 0},
        {"centred", TextHAlign::Center, TextVAlign::Center, 40, 20},
        {"right, bottom", TextHAlign::Right, TextVAlign::Bottom, 80, 40},
    };
    // The three lines are 60 high and "aa" is 20 wide. Centred gives top (100 - 60) / 2 = 20 and
    // left (100 - 20) / 2 = 40. Right and bottom give 100 - 20 = 80 and 100 - 60 = 40. The values
    // 0 and 7 match no alignment and act as left and top.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<TextNode> node = makeText();
        node->setTextHAlign(c.hAlign);
        node->setTextVAlign(c.vAlign);
        node->setText(stringw(u"aa\nb\nc"));
        EXPECT_EQ(node->getLineLeft(0), c.left);
        EXPECT_EQ(node->getLineTop(0), c.top);
        // The glyph rect grows by half a pixel on every side of the 10 x 20 glyph.
        EXPECT_EQ(node->getGlyphRect(0), rect(c.left - 0.5f, c.top - 0.5f, c.left + 10.5f, c.top + 20.5f));
        EXPECT_EQ(node->getLineTop(1), c.top + 20);
        // The height is the three lines' 60 whatever the alignment.
        EXPECT_EQ(node->getTextHeight(), 60.0f);
    }
}

TEST_F(TextNodeTest, JustifiedLinesFillTheWidthOnceAtAnyScale)
{
    struct Case
    {
        const char* label;
        f32 scale;
        const char16_t* text;
        f32 firstWidth;
        f32 lastWidth;
    };
    // The wrapped first line is stretched to the bounds: 85 at scale 1 and 170 at scale 2, not 85
    // scaled twice. The last line keeps its natural width, 50 or 100. A line that ends at a hard
    // break is not stretched either.
    const Case cases[] = {
        {"scale 1", 1.0f, u"aa bb cc dd", 85, 50},
        {"scale 2: the rest is not scaled again", 2.0f, u"aa bb cc dd", 170, 100},
        {"a line ending at a break keeps its spacing", 1.0f, u"aa bb\ncc dd", 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The bounds grow with the scale, so every case wraps at the same place.
        const RefPtr<TextNode> node = makeText(85.0f * c.scale);
        node->setFontScale(c.scale);
        node->setWordWrap(true);
        node->setTextHAlign(TextHAlign::Justify);
        node->setText(stringw(c.text));
        ASSERT_EQ(node->getLineWidths().size(), 2u);
        EXPECT_EQ(node->getLineWidths()[0], c.firstWidth);
        EXPECT_EQ(node->getLineWidths()[1], c.lastWidth);
        // The text width is that of the widest line.
        EXPECT_EQ(node->getTextWidth(), c.firstWidth > c.lastWidth ? c.firstWidth : c.lastWidth);
    }
}

TEST_F(TextNodeTest, KerningPairsNodeKerningAndScaleMoveTheGlyphs)
{
    font->addKerningPair(u'a', u'b', -3);
    struct Case
    {
        const char* label;
        vector2d kerning;
        f32 scale;
        f32 secondLeft;
        f32 width;
    };
    // The a-b pair of -3 puts glyph 1 at 10 - 3 = 7 and glyph 2, after b-b with no pair, at 17, so
    // the text is 27 wide. Node kerning of 2 after each of the three glyphs gives 10 + 2 - 3 = 9
    // and 27 + 6 = 33. Scale 2 doubles these to 14 and 54.
    const Case cases[] = {
        {"the pair pulls b closer", vector2d(), 1.0f, 7, 27},
        {"node kerning adds after every glyph", vector2d(2, 0), 1.0f, 9, 33},
        {"scale applies to all", vector2d(), 2.0f, 14, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<TextNode> node = makeText();
        node->setKerning(c.kerning);
        node->setFontScale(c.scale);
        node->setText(stringw(u"abb"));
        EXPECT_EQ(glyphLeft(*node, 1), c.secondLeft);
        EXPECT_EQ(node->getTextWidth(), c.width);
    }
}

TEST_F(TextNodeTest, GlyphsWithoutAUsablePageTakeNoRoom)
{
    // 'm' names page 5, which the font never gets.
    font->addGlyph(u'm', 5, rect(0, 0, 10, 20));
    // The second page, index 1, is a 1 x 1 atlas image built from a null picture, and 'n' is
    // placed on it.
    font->addPage(makeRef<AtlasImage>(ContentKey(), nullptr, rect(0, 0, 1, 1), vector2d(), vector2d()).get());
    font->addGlyph(u'n', 1, rect(0, 0, 10, 20));
    const RefPtr<TextNode> node = makeText();
    node->setText(stringw(u"amanb"));
    // Only the two a's and the b get quads. m and n add no advance, so b starts at 20 and the text
    // is 30 wide.
    ASSERT_EQ(node->getGlyphQuads().size(), 3u);
    EXPECT_EQ(glyphLeft(*node, 1), 10.0f);
    EXPECT_EQ(glyphLeft(*node, 2), 20.0f);
    EXPECT_EQ(node->getTextWidth(), 30.0f);
}

TEST_F(TextNodeTest, GlyphQuadsCoverHalfATexelMoreAndCarryTheTint)
{
    font->setGlobalBaseline(2.0f);
    const RefPtr<TextNode> node = makeText();
    node->setBaseline(1.0f);
    node->setTintColor(color(0x80FFFFFFu));
    node->updateTransform();
    node->setText(stringw(u"b"));
    const Vertex* v = node->getGlyphQuads()[0].vertices;
    // 'b' covers texels 10..20 by 0..20. Each edge moves half a texel outward and is then divided
    // by the 128-texel page.
    EXPECT_EQ(v[0].texCoord, vector2d(9.5f / 128.0f, -0.5f / 128.0f));
    EXPECT_EQ(v[2].texCoord, vector2d(20.5f / 128.0f, 20.5f / 128.0f));
    // The global baseline of 2 plus the node baseline of 1 offset the glyph by 3, so its top edge
    // is 3 - 0.5 = 2.5 and its bottom edge is 3 + 20 + 0.5 = 23.5.
    EXPECT_EQ(v[0].position, vector3d(-0.5f, 2.5f, 0.0f));
    EXPECT_EQ(v[2].position, vector3d(10.5f, 23.5f, 0.0f));
    EXPECT_EQ(v[3].color, color(0x80FFFFFFu));
    // A new tint reaches the existing quads through updateTransform alone, without setting the
    // text again.
    node->setTintColor(color(0xFF102030u));
    node->updateTransform();
    EXPECT_EQ(node->getGlyphQuads()[0].vertices[1].color, color(0xFF102030u));
    EXPECT_EQ(node->getGlyphQuads()[0].material->layers[0].wrapMode, TextureWrap::ClampToBorder);
}

TEST_F(TextNodeTest, DrawsEachPageInOneRunWithTheSnappedTransform)
{
    // A second 64 x 64 page holds 'z', so "azaz" alternates between the two pages.
    const RefPtr<Image> second = makePicture(64, 64);
    font->addPage(makeWholeAtlasImage(second.get()).get());
    font->addGlyph(u'z', 1, rect(0, 0, 10, 20));
    const RefPtr<TextNode> node = makeText();
    node->setPosition(vector3d(10.4f, 20.6f, 0));
    node->updateTransform();
    node->setText(stringw(u"azaz"));
    // The draw order groups quads by page: both a's come first and share a material, even though
    // they are not adjacent in the text.
    ASSERT_EQ(node->getDrawOrder().size(), 4u);
    EXPECT_EQ(node->getDrawOrder()[0]->material, node->getDrawOrder()[1]->material);

    auto driver = makeRef<test::RecordingVideoDriver>();
    node->render(driver.get(), 0);
    ASSERT_EQ(driver->draws.size(), 2u) << "one run per page";
    // m[12] and m[13] hold the translation; with snapping, 10.4 and 20.6 round to 10 and 21.
    EXPECT_EQ(driver->draws[0].world.m[12], 10.0f);
    EXPECT_EQ(driver->draws[0].world.m[13], 21.0f);
    // render leaves the driver's world transform at identity.
    EXPECT_TRUE(driver->world.isIdentity());

    node->setSnapToPixels(false);
    driver->draws.clear();
    node->render(driver.get(), 0);
    // Without snapping, the raw 10.4 passes through.
    EXPECT_EQ(driver->draws[0].world.m[12], 10.4f);
}

TEST_F(TextNodeTest, AClipRectangleBecomesFourPlanesInTheNodesSpace)
{
    const RefPtr<TextNode> node = makeText();
    node->setPosition(vector3d(100, 50, 0));
    node->updateTransform();
    node->setText(stringw(u"ab"));
    auto driver = makeRef<test::RecordingVideoDriver>();
    // Subtracting the node's position (100, 50) turns this clip into 10..50 in x and 10..30 in y
    // in node space.
    const rect clip(110, 60, 150, 80);
    node->drawText(driver.get(), &clip);
    ASSERT_EQ(driver->clipPlanes.size(), 8u);
    // Each plane a x + b y + c z + d keeps the side where the sum is non-negative: y - 10, 30 - y,
    // x - 10 and 50 - x, in that order.
    const f32 expected[4][4] = {{0, 1, 0, -10}, {0, -1, 0, 30}, {1, 0, 0, -10}, {-1, 0, 0, 50}};
    for (u32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(driver->clipPlanes[i].index, i);
        EXPECT_TRUE(driver->clipPlanes[i].enable);
        for (u32 k = 0; k < 4; ++k)
            EXPECT_EQ(driver->clipPlanes[i].equation[k], expected[i][k]);
        // The later four calls switch the planes off again after the text is drawn.
        EXPECT_FALSE(driver->clipPlanes[4 + i].enable);
    }
}

TEST_F(TextNodeTest, TheDictionaryExpandsTheShownText)
{
    setPhrase("Hello", u"ab");
    setPhrase("Nothing", u"");
    struct Case
    {
        const char* label;
        const char16_t* text;
        const char* shown;
        u32 items;
    };
    // Text between two percent signs is looked up as a tag, and "%%" is a literal percent. Any
    // non-empty source text queues one item even when it expands to nothing; only empty text
    // queues none.
    const Case cases[] = {
        {"two percent signs show one", u"a%%b", "a%b", 1},
        {"a tag shows its phrase", u"%Hello%!", "ab!", 1},
        {"a missing tag shows itself", u"%Nope%", "%Nope%", 1},
        {"an empty expansion still draws", u"%Nothing%", "", 1},
        {"an empty text does not", u"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<TextNode> node = makeText();
        node->setText(stringw(c.text));
        EXPECT_EQ(narrow(node->getDisplayText()), c.shown);
        RenderQueue queue;
        node->collectRenderItems(queue);
        EXPECT_EQ(queue.size(), c.items);
    }
    // Without a font, nothing is laid out or queued even for non-empty text.
    const RefPtr<TextNode> fontless = makeText();
    fontless->setFont(nullptr);
    fontless->setText(stringw(u"ab"));
    RenderQueue queue;
    fontless->collectRenderItems(queue);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(fontless->getGlyphQuads().empty());
}

TEST_F(TextNodeTest, EditingWorksOnDisplayPositions)
{
    struct Case
    {
        const char* label;
        bool insert;
        u32 line;
        u32 column;
        const char* result;
    };
    const Case cases[] = {
        {"remove on the second line", false, 1, 0, "ab\r\nd"},
        {"remove a CR LF pair at once", false, 0, 2, "abcd"},
        {"insert on the second line", true, 1, 1, "ab\r\ncxd"},
        {"insert at the very end", true, 1, 2, "ab\r\ncdx"},
        {"insert past the end does nothing", true, 1, 3, "ab\r\ncd"},
        {"remove past the end does nothing", false, 1, 2, "ab\r\ncd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<TextNode> node = makeText();
        node->setText(stringw(u"ab\r\ncd"));
        if (c.insert)
            node->insertCharAt(u'x', c.line, c.column);
        else
            node->removeCharAt(c.line, c.column);
        EXPECT_EQ(narrow(node->getText()), c.result);
    }
}

TEST_F(TextNodeTest, CharAtFindsTheGlyphUnderAPoint)
{
    // Two lines of 20 centred as a block in 100 high: they span 30 to 70.
    const RefPtr<TextNode> node = makeText();
    node->setText(stringw(u"abc\nd"));
    struct Case
    {
        const char* label;
        vector2d point;
        s32 line;
        s32 column;
        s32 index;
    };
    const Case cases[] = {
        {"above the text", vector2d(5, 5), 0, -1, -1},
        {"left half of the first glyph", vector2d(2, 35), 0, -1, 0},
        {"right half of the second glyph", vector2d(17, 35), 0, 1, 2},
        {"past the first line's end", vector2d(90, 35), 0, 2, 3},
        {"on the second line", vector2d(8, 55), 1, 0, 4},
        {"below the text", vector2d(5, 95), 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting at -2 shows that charAt writes both outputs in every case.
        s32 line = -2;
        s32 column = -2;
        EXPECT_EQ(node->charAt(c.point, &line, &column), c.index);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
    }
    EXPECT_EQ(node->getCharRect(1, 0), node->getGlyphRect(3));
}

TEST_F(TextNodeTest, PropertiesWriteTheFontBeforeTheText)
{
    const RefPtr<TextNode> node = makeText();
    auto plain = makeRef<Properties>();
    // With no font, neither Text nor FontScale is written.
    node->setFont(nullptr);
    node->writeProperties(*plain);
    EXPECT_LT(plain->indexOf("Text"), 0);
    EXPECT_LT(plain->indexOf("FontScale"), 0);

    node->setFont(font.get());
    node->setText(stringw(u"ab"));
    node->setFontScale(1.5f);
    auto set = makeRef<Properties>();
    node->writeProperties(*set);
    EXPECT_LT(set->indexOf("Font"), set->indexOf("Text"));
    EXPECT_EQ(set->getFloat("FontScale"), 1.5f);

    // Text takes the text of any value.
    EXPECT_TRUE(node->setProperty(string("Text"), makeRef<CPropertyDataInt>(42)));
    EXPECT_EQ(narrow(node->getText()), "42");
    // A Font value that is not a font is still accepted and leaves the node with no font.
    EXPECT_TRUE(node->setProperty(string("Font"), makeRef<CPropertyDataInt>(1)));
    EXPECT_EQ(node->getFont(), nullptr);
}

TEST_F(TextNodeTest, ClonesTakeTheTextFontAndSettings)
{
    const RefPtr<TextNode> node = makeText();
    node->setWordWrap(true);
    node->setTextHAlign(TextHAlign::Right);
    node->setText(stringw(u"aaa bbb"));
    // The bounds shrink to 45 after the text is set, and the clone's lines show it wraps "aaa bbb"
    // at that width.
    node->setBounds(vector3d(45, 100, 0));
    node->setWordWrap(true);
    // clone returns a new reference, which adopt takes over without adding another.
    const RefPtr<BaseNode> copy = RefPtr<BaseNode>::adopt(node->clone(nullptr, nullptr));
    auto* clone = dynamic_cast<TextNode*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getFont(), font.get());
    EXPECT_EQ(linesOf(*clone), "aaa|bbb");
    EXPECT_EQ(clone->getTextHAlign(), TextHAlign::Right);
    // Six quads: the space dropped at the wrap draws nothing.
    EXPECT_EQ(clone->getGlyphQuads().size(), 6u);
}

} // namespace
} // namespace qe
