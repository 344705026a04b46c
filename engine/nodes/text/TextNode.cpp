/*
 * Lays text out as one quad per glyph and draws the quads through the quad batcher. The raw text
 * is first translated through the engine's dictionary. breakLines then splits it into lines, at
 * hard breaks and, with word wrap and a font, at wrap points found by measuring. layoutGlyphs
 * places each glyph in node units from the font, alignment, kerning and scale, with one shared
 * material per font page. Setters rerun only the steps their value touches, always breaking before
 * layout because layout reads the lines. Drawing sets the node's transform as the world transform,
 * and the editing helpers map lines and columns back to glyphs and to the raw text.
 */
#include "engine/nodes/text/TextNode.h"

#include "engine/core/system/EngineServices.h"
#include "engine/core/text/Dictionary.h"
#include "engine/nodes/NodeDrawing.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/driver/Texture.h"
#include "engine/video/driver/VideoDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qe {

namespace {

// Floats closer than this to their default are left out of scene files.
constexpr f32 kValueTolerance = 1e-6f;
constexpr u32 kClipPlaneCount = 4;

// The engine's dictionary both translates the text and supplies the wrap settings read in
// breakLines.
const Dictionary& dictionary()
{
    return *EngineServices::instance()->getDictionary();
}

// Lines with these alignments lose their leading and trailing spaces after breaking.
bool isAlignedWithTrim(s32 align)
{
    return align == TextHAlign::Center || align == TextHAlign::Justify;
}

// "Text" takes the text of a value of any type.
void setTextOfAnyValue(ReflectiveObject* object, const PropertyDataRef& value)
{
    stringw text;
    if (value)
        value->toStringw(text);
    static_cast<TextNode*>(object)->setText(text);
}

} // namespace

TextNode::TextNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager)
{
    setUpFlatMaterial(m_material, MaterialType::SpriteColorModulate, TextureWrap::ClampToBorder);
    m_lines.push_back(stringw());
    m_hardBreaks.push_back(0);
}

TextNode::~TextNode() = default;

const stringw& TextNode::getStaticClassName()
{
    static const stringw name("TextNode");
    return name;
}

const PropertyTable& TextNode::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(
        BaseNode::getPropertyTable(),
        {
            propertyEntry<&TextNode::getKerning, &TextNode::setKerning>("Kerning"),
            propertyEntry<&TextNode::getBaseline, &TextNode::setBaseline>("Baseline"),
            propertyEntry<&TextNode::getFontScale, &TextNode::setFontScale>("FontScale"),
            propertyEntry<&TextNode::getTextHAlign, &TextNode::setTextHAlign>("TextHAlign"),
            propertyEntry<&TextNode::getTextVAlign, &TextNode::setTextVAlign>("TextVAlign"),
            propertyEntry<&TextNode::getWordWrap, &TextNode::setWordWrap>("WordWrap"),
            PropertyTableEntry{string("Text"), &setTextOfAnyValue, &propertyGetter<&TextNode::getText>},
            propertyEntry<&TextNode::getFont, &TextNode::setFont>("Font"),
        });
    return table;
}

// ---- Values ----

void TextNode::setText(const stringw& text)
{
    // An equal text skips translating and laying out again.
    if (text == m_text)
        return;
    m_text = text;
    refreshText();
}

void TextNode::refreshText()
{
    // Translation, then breaking, then layout: each step reads what the one before produced.
    m_displayText = dictionary().translate(m_text);
    breakLines();
    layoutGlyphs();
}

void TextNode::setFont(Font* font)
{
    if (font == m_font.get())
        return;
    m_font.assign(font);
    // The page materials belong to the old font's pages, so they are dropped and made again during
    // layout.
    m_pageMaterials.clear();
    breakLines();
    layoutGlyphs();
}

void TextNode::setKerning(const vector2d& kerning)
{
    // Horizontal kerning enters the measured widths, so the lines are broken again before the
    // layout.
    m_kerning = kerning;
    breakLines();
    layoutGlyphs();
}

void TextNode::setBaseline(f32 baseline)
{
    m_baseline = baseline;
    breakLines();
    layoutGlyphs();
}

void TextNode::setFontScale(f32 scale)
{
    m_fontScale = scale;
    breakLines();
    layoutGlyphs();
}

void TextNode::setWordWrap(bool wrap)
{
    // Turning wrapping on or off changes the lines themselves, not only their positions.
    m_wordWrap = wrap;
    breakLines();
    layoutGlyphs();
}

void TextNode::setTextHAlign(s32 align)
{
    // Only the glyph positions are redone; the lines stay as they were broken.
    m_textHAlign = align;
    layoutGlyphs();
}

void TextNode::setTextVAlign(s32 align)
{
    m_textVAlign = align;
    layoutGlyphs();
}

// ---- Line breaking ----

void TextNode::breakLines()
{
    // Starts over with one empty line and a clear flag, keeping the two arrays the same length.
    m_lines.clear();
    m_lines.push_back(stringw());
    m_hardBreaks.clear();
    m_hardBreaks.push_back(0);

    const Dictionary& phrases = dictionary();
    // Wrapping at any character is on only when the dictionary entry is exactly "true". The
    // characters after which a line may wrap also come from the dictionary.
    const bool charWrap = phrases.lookup(kCharWrapTag) == u"true";
    stringw marks = phrases.lookup(kPunctuationTag);
    // An unknown tag comes back as itself between percent signs.
    if (marks == stringw("%") + kPunctuationTag + "%")
        marks = kDefaultPunctuation;

    const stringw& text = m_displayText;
    const u32 length = text.size();
    // Without word wrap or a font, no widths are measured and only line breaks split the text. The
    // wrap width is the node's Bounds width.
    const bool measuring = m_wordWrap && m_font;
    const f32 width = getBounds().x;
    f32 lineWidth = 0.0f;
    // Characters of the current line that stay on it when it wraps, less
    // one (-1: none, after a leading space; 0: no wrap point yet), and the
    // text position where the next line then starts over.
    s32 mark = 0;
    u32 markPosition = 0;

    u32 i = 0;
    // Starts a line after the character at i (a break or a wrap point),
    // skipping one space that follows it.
    auto newLine = [&] {
        m_lines.push_back(stringw());
        m_hardBreaks.push_back(0);
        lineWidth = 0.0f;
        mark = 0;
        if (i + 1 < length && text[i + 1] == u' ')
            ++i;
        ++i;
    };

    while (i < length) {
        char16_t c = text[i];
        bool lineBreak = false;
        // A carriage return followed by a line feed is one break: i moves onto the feed, so
        // newLine steps past both.
        if (c == u'\r') {
            lineBreak = true;
            if (i + 1 < length && text[i + 1] == u'\n')
                c = text[++i];
        } else if (c == u'\n') {
            lineBreak = true;
        }
        stringw& line = m_lines.getLast();
        if (measuring) {
            // Every character, breaks included, adds its width plus the horizontal kerning,
            // scaled.
            lineWidth += (m_kerning.x + m_font->getCharDimension(c, false).x) * m_fontScale;
            // On overflow with a wrap point, the line is cut after the mark and reading restarts
            // at markPosition. Example: "ab cd" with room for four characters: the space at 2 sets
            // mark 1 and markPosition 2; "d" overflows, the line is cut to "ab", and newLine moves
            // i to 3, so "cd" starts the next line. Without a wrap point, the character stays and
            // the line runs over.
            if (lineWidth > width && mark != 0) {
                line.erase(static_cast<u32>(mark + 1), line.size());
                i = markPosition;
                newLine();
                continue;
            }
        }
        if (lineBreak) {
            // Flagged only where the break ends the line: a break that makes
            // the line wrap earlier leaves that line a soft one.
            m_hardBreaks.getLast() = 1;
            newLine();
            continue;
        }
        if (measuring) {
            // A space keeps the characters before it and drops itself; a wrap character stays at
            // the end of the line. Both record where the next line starts over.
            const s32 count = static_cast<s32>(line.size());
            if (c == u' ') {
                mark = count - 1;
                markPosition = i;
            } else if (charWrap || marks.findFirst(c) >= 0) {
                mark = count;
                markPosition = i;
            }
        }
        line.insert(c, line.size());
        ++i;
    }

    // Trimming comes after all breaking, so the widths measured above still include the spaces.
    if (isAlignedWithTrim(m_textHAlign))
        for (stringw& line : m_lines)
            line.trim();
}

// ---- Layout ----

f32 TextNode::getLineTop(u32 line) const
{
    f32 glyphHeight = 0.0f;
    f32 gap = m_kerning.y;
    if (m_font) {
        glyphHeight = m_font->getLineHeight() * m_fontScale;
        gap = (m_font->getGlobalKerning().y + m_kerning.y) * m_fontScale;
    }
    const u32 count = m_lines.size();
    const f32 block = count > 1 ? glyphHeight + static_cast<f32>(count - 1) * (glyphHeight + gap) : glyphHeight;
    f32 offset = 0.0f;
    if (m_textVAlign == TextVAlign::Center)
        offset = (getBounds().y - block) * 0.5f;
    else if (m_textVAlign == TextVAlign::Bottom)
        offset = getBounds().y - block;
    // A line past the end gets the block's top.
    if (line < count)
        return std::floor(offset + static_cast<f32>(line) * (glyphHeight + gap) + 0.5f);
    return std::floor(offset + 0.5f);
}

f32 TextNode::getLineLeft(u32 line) const
{
    // Left and Justify lines start at 0.
    const bool centred = m_textHAlign == TextHAlign::Center;
    if (!centred && m_textHAlign != TextHAlign::Right)
        return 0.0f;
    f32 width = 0.0f;
    if (m_font && line < m_lines.size())
        width = m_fontScale * m_font->measureText(m_lines[line], m_kerning).x;
    // Example: Bounds width 100, line width 41: space 59, centred at floor(29.5 + 0.5) = 30,
    // right-aligned at 59. A line past the end counts as empty.
    const f32 space = getBounds().x - width;
    return std::floor((centred ? space * 0.5f : space) + 0.5f);
}

f32 TextNode::getTextHeight() const
{
    // Example: three lines, scale 2 and a line step of 24 give 144. Bounds and alignment play no
    // part.
    const f32 lineStep = m_font ? m_kerning.y + m_font->getGlobalKerning().y + m_font->getLineHeight() : m_kerning.y;
    return static_cast<f32>(m_lines.size()) * m_fontScale * lineStep;
}

Material& TextNode::pageMaterial(ImageTexture* page)
{
    // Looking a page up creates an empty entry on first use. An entry without a textured layer is
    // filled as a copy of the node's material showing that page, so glyphs on one page share one
    // material, which the draw order sorts by.
    Material& material = m_pageMaterials[page];
    if (material.getUsedLayerCount() == 0 || !material.layers[0].texture) {
        material = m_material;
        if (material.getUsedLayerCount() > 0)
            material.layers[0].texture = page;
    }
    return material;
}

void TextNode::layoutGlyphs()
{
    // Quads and draw order are emptied together, since the draw order points into m_glyphQuads.
    // With no font, nothing is laid out.
    m_glyphQuads.clear();
    m_drawOrder.clear();
    m_lineWidths.clear();
    if (!m_font)
        return;
    const Font& font = *m_font;
    const f32 scale = m_fontScale;
    const vector2d& globalKerning = font.getGlobalKerning();
    // The line step is scaled; the baseline shift is not.
    const f32 step = (font.getLineHeight() + globalKerning.y + m_kerning.y) * scale;
    const f32 shift = font.getGlobalBaseline() + m_baseline;
    const f32 boundsWidth = getBounds().x;
    const color tint = getAbsoluteTint();
    const u32 lineCount = m_lines.size();
    f32 y = getLineTop(0);
    m_textWidth = 0.0f;
    array<f32> extraSpaces;

    for (u32 m = 0; m < lineCount; ++m) {
        const stringw& line = m_lines[m];
        f32 x = getLineLeft(m);
        extraSpaces.clear();
        // Justify widens the spaces of every line that wrapped softly; the last line and lines
        // ended by a break keep their spacing.
        if (m_textHAlign == TextHAlign::Justify && m + 1 < lineCount && m_hardBreaks[m] == 0) {
            u32 spaces = 0;
            for (u32 k = 0; k < line.size(); ++k)
                spaces += line[k] == u' ' ? 1 : 0;
            if (spaces > 0) {
                // The width left over is in node units already: it is spread
                // without scaling it again.
                f32 rest = boundsWidth - scale * font.measureText(line, vector2d()).x;
                // Each space gets the rounded share, and the one handed out when the rest runs out
                // takes the remainder. Example: 11 units over two spaces: each is 6; the first
                // leaves 5, the second makes it -1, so the last becomes 5 and the total is 11.
                const f32 each = std::floor(rest / static_cast<f32>(spaces) + 0.5f);
                for (u32 k = 0; k < spaces; ++k) {
                    extraSpaces.push_back(each);
                    rest -= each;
                    if (rest <= 0.0f) {
                        extraSpaces.getLast() += rest;
                        break;
                    }
                }
            }
        }

        u32 nextExtra = 0;
        f32 lineWidth = 0.0f;
        for (u32 k = 0; k < line.size(); ++k) {
            const char16_t c = line[k];
            const FontGlyph* glyph = font.getGlyph(c);
            const AtlasImage* page = glyph ? font.getPage(glyph->page) : nullptr;
            const Texture* texture = drawableTexture(page);
            // A glyph on a page that is missing or not loaded takes no room.
            if (!texture)
                continue;
            const f32 textureWidth = static_cast<f32>(texture->getSize().width);
            const f32 textureHeight = static_cast<f32>(texture->getSize().height);
            const rect& area = glyph->rectangle;
            // Half a texel more on every side.
            const f32 u0 = (area.x1 - 0.5f) / textureWidth;
            const f32 v0 = (area.y1 - 0.5f) / textureHeight;
            const f32 u1 = (area.x2 + 0.5f) / textureWidth;
            const f32 v1 = (area.y2 + 0.5f) / textureHeight;

            const f32 start = x;
            // The pen moves by the scaled margin before the glyph, and the quad spans the glyph's
            // scaled width from there.
            x += scale * glyph->marginBefore.x;
            const f32 left = x - 0.5f;
            const f32 right = x + scale * glyph->width + 0.5f;
            const f32 top = y + scale * glyph->marginBefore.y - 0.5f + shift;
            const f32 bottom = y + scale * (glyph->marginBefore.y + glyph->height) + 0.5f + shift;
            GlyphQuad quad;
            quad.material = &pageMaterial(page->getImageTexture());
            quad.vertices[0] = Vertex(left, top, 0.0f, tint, u0, v0);
            quad.vertices[1] = Vertex(right, top, 0.0f, tint, u1, v0);
            quad.vertices[2] = Vertex(right, bottom, 0.0f, tint, u1, v1);
            quad.vertices[3] = Vertex(left, bottom, 0.0f, tint, u0, v1);

            // The pen then moves by the glyph's width, its margin after, node and font kerning,
            // and the pair kerning with the next character, all scaled; the justify extra is added
            // unscaled.
            const s32 pair = k + 1 < line.size() ? font.getKerning(c, line[k + 1]) : 0;
            x += scale * (m_kerning.x + glyph->marginAfter.x + glyph->width + globalKerning.x + static_cast<f32>(pair));
            if (c == u' ' && m_textHAlign == TextHAlign::Justify && nextExtra < extraSpaces.size())
                x += extraSpaces[nextExtra++];
            // A line's width is the sum of its pen moves, so it includes margins, kerning and
            // justify extras.
            lineWidth += x - start;
            m_glyphQuads.push_back(quad);
        }
        m_lineWidths.push_back(lineWidth);
        m_textWidth = std::max(m_textWidth, lineWidth);
        y += step;
    }

    // One run per font page.
    for (const GlyphQuad& quad : m_glyphQuads)
        m_drawOrder.push_back(&quad);
    // The pointers are taken only once all quads are pushed, so no later growth of m_glyphQuads
    // moves them. Ordering by material address puts each page's quads next to each other.
    std::sort(m_drawOrder.begin(), m_drawOrder.end(), [](const GlyphQuad* a, const GlyphQuad* b) {
        return reinterpret_cast<std::uintptr_t>(a->material) < reinterpret_cast<std::uintptr_t>(b->material);
    });
}

// ---- Glyph positions and editing ----

rect TextNode::getGlyphRect(u32 index) const
{
    // Vertices 0 and 2 are the quad's top-left and bottom-right, half a unit wider on each side
    // than the glyph. Past the last glyph, the result is an empty rectangle at the start of the
    // first line.
    if (index < m_glyphQuads.size()) {
        const Vertex* v = m_glyphQuads[index].vertices;
        return rect(v[0].position.x, v[0].position.y, v[2].position.x, v[2].position.y);
    }
    const f32 left = getLineLeft(0);
    const f32 top = getLineTop(0);
    return rect(left, top, left, top);
}

u32 TextNode::firstGlyphOfLine(u32 line) const
{
    u32 start = 0;
    // Sums the lengths of the lines before line; a line past the end gives the total.
    for (u32 l = 0; l < line && l < m_lines.size(); ++l)
        start += m_lines[l].size();
    return start;
}

rect TextNode::getCharRect(u32 line, u32 column) const
{
    return getGlyphRect(firstGlyphOfLine(line) + column);
}

s32 TextNode::charAt(const vector2d& point, s32* lineOut, s32* columnOut) const
{
    if (!m_font)
        return -1;
    const f32 lineHeight = m_font->getLineHeight() * m_fontScale;
    const u32 count = m_lines.size();
    const f32 position = (point.y - (getBounds().y - static_cast<f32>(count) * lineHeight) * 0.5f) / lineHeight;
    // Truncated toward zero; written so that NaN counts as above the text.
    s32 line = -1;
    if (position > -1.0f)
        line = position >= static_cast<f32>(count) ? static_cast<s32>(count) : static_cast<s32>(position);

    s32 resultLine = 0;
    s32 column = -1;
    s32 result = -1;
    if (line < 0 || count == 0) {
        // Nothing above the first line.
    } else if (static_cast<u32>(line) < count) {
        const u32 start = firstGlyphOfLine(static_cast<u32>(line));
        const u32 characters = m_lines[static_cast<u32>(line)].size();
        u32 k = 0;
        // The search stops at the first glyph whose centre is at or right of the point. With
        // centres 5, 15 and 25 and x 12, k is 1: column 0 (the character before) and the index of
        // the second glyph. Past the last centre, k is the line's length.
        for (; k < characters; ++k) {
            const u32 index = start + k;
            if (index >= m_glyphQuads.size())
                continue;
            const Vertex* v = m_glyphQuads[index].vertices;
            if ((v[0].position.x + v[2].position.x) * 0.5f >= point.x)
                break;
        }
        resultLine = line;
        column = static_cast<s32>(k) - 1;
        result = static_cast<s32>(start + k);
    } else {
        // Below the text: the last line's last column, and the index after all characters.
        resultLine = static_cast<s32>(count) - 1;
        column = static_cast<s32>(m_lines.getLast().size()) - 1;
        result = static_cast<s32>(firstGlyphOfLine(count));
    }
    if (lineOut)
        *lineOut = resultLine;
    if (columnOut)
        *columnOut = column;
    return result;
}

u32 TextNode::textIndexOf(u32 line, u32 column) const
{
    // Each line before is followed in the raw text by its break, if any:
    // a carriage return, a line feed, or both.
    u32 offset = 0;
    for (u32 l = 0; l < line && l < m_lines.size(); ++l) {
        offset += m_lines[l].size();
        if (offset < m_text.size() && m_text[offset] == u'\r')
            ++offset;
        if (offset < m_text.size() && m_text[offset] == u'\n')
            ++offset;
    }
    return offset + column;
}

void TextNode::removeCharAt(u32 line, u32 column)
{
    const u32 index = textIndexOf(line, column);
    if (index < m_text.size()) {
        // A carriage return and line feed are removed together, as one break. An index past the
        // end removes nothing, yet the text is still laid out again.
        const bool pair = m_text[index] == u'\r' && index + 1 < m_text.size() && m_text[index + 1] == u'\n';
        m_text.erase(index, pair ? 2 : 1);
    }
    refreshText();
}

void TextNode::insertCharAt(char16_t character, u32 line, u32 column)
{
    const u32 index = textIndexOf(line, column);
    // An index equal to the length appends.
    if (index <= m_text.size())
        m_text.insert(character, index);
    refreshText();
}

// ---- Drawing ----

void TextNode::collectRenderItems(RenderQueue& queue)
{
    // The sort key is always 0; a node with no font or an empty text adds no item of its own.
    collectDrawingNodeItems(*this, queue, m_font && !m_text.empty(), 0);
}

void TextNode::render(VideoDriver* driver, u32)
{
    drawText(driver, nullptr);
}

void TextNode::drawText(VideoDriver* driver, const rect* clip)
{
    QuadBatcher* batcher = driver->getQuadBatcher();
    // Quads batched earlier were made for other transforms, so they are drawn before the world
    // transform changes.
    batcher->flush();
    matrix4x4 world = getAbsoluteTransform();
    // Only the translation, m[12] and m[13], is rounded to the nearest whole unit; rotation and
    // scale stay.
    if (m_snapToPixels) {
        world.m[12] = std::floor(world.m[12] + 0.5f);
        world.m[13] = std::floor(world.m[13] + 0.5f);
    }
    // Glyph vertices are in node units, so the node's transform is set as the world transform.
    driver->setTransform(TransformState::World, world);
    if (clip) {
        // The clip planes work in the node's space.
        matrix4x4 inverse;
        for (f32& element : inverse.m)
            element = 0.0f;
        world.getInverse2d(inverse);
        vector2d topLeft(clip->x1, clip->y1);
        vector2d bottomRight(clip->x2, clip->y2);
        inverse.transformPoint2d(topLeft);
        inverse.transformPoint2d(bottomRight);
        // One plane per edge of the clip rectangle (top, bottom, left, right), built from its two
        // corners taken into node space.
        const f32 planes[kClipPlaneCount][4] = {
            {0.0f, 1.0f, 0.0f, -topLeft.y},
            {0.0f, -1.0f, 0.0f, bottomRight.y},
            {1.0f, 0.0f, 0.0f, -topLeft.x},
            {-1.0f, 0.0f, 0.0f, bottomRight.x},
        };
        for (u32 i = 0; i < kClipPlaneCount; ++i)
            driver->setClipEquation(i, planes[i], true);
    }
    for (const GlyphQuad* quad : m_drawOrder)
        batcher->addQuad(quad);
    // Flushing here draws the glyphs while this transform and clip apply; restoring both
    // afterwards keeps them off later draws.
    batcher->flush();
    driver->setTransform(TransformState::World, matrix4x4::identity());
    if (clip)
        for (u32 i = 0; i < kClipPlaneCount; ++i)
            driver->enableClipEquation(i, false);
}

bool TextNode::hitTest(const vector2d& point)
{
    // Only visibility and Bounds count; the glyphs are not looked at.
    return isVisible() && isPointInside(point);
}

void TextNode::updateAbsoluteColor()
{
    BaseNode::updateAbsoluteColor();
    const color tint = getAbsoluteTint();
    // The tint is written into the laid-out quads directly, without a new layout.
    for (GlyphQuad& quad : m_glyphQuads)
        for (Vertex& vertex : quad.vertices)
            vertex.color = tint;
}

void TextNode::copyValuesFrom(BaseNode* source, SceneManager* sceneManager)
{
    BaseNode::copyValuesFrom(source, sceneManager);
    const auto* other = dynamic_cast<const TextNode*>(source);
    if (!other || other == this)
        return;
    m_kerning = other->m_kerning;
    m_baseline = other->m_baseline;
    m_fontScale = other->m_fontScale;
    m_textHAlign = other->m_textHAlign;
    m_textVAlign = other->m_textVAlign;
    m_wordWrap = other->m_wordWrap;
    m_material = other->m_material;
    m_text = other->m_text;
    m_displayText = other->m_displayText;
    m_font = other->m_font;
    // Page materials are copies of the node's material: make them anew.
    m_pageMaterials.clear();
    // The lines are broken again against this node's own Bounds.
    breakLines();
    layoutGlyphs();
}

bool TextNode::onDictionaryChanged(DictionaryChangedEvent*)
{
    CContentManager* manager = getContentManager();
    // Without a content manager or a font, the text is not translated again.
    if (!manager || !m_font)
        return false;
    m_displayText = dictionary().translate(m_text);
    // The font is loaded again, for the glyphs of the new language.
    const RefPtr<Font> old = m_font;
    manager->remove(old.get());
    const RefPtr<Font> reloaded = manager->loadAs<Font>(Font::kContentType, old->getResourceName(), false);
    // Getting the same object back needs only a new layout; a new font goes through setFont, which
    // also drops the page materials.
    if (reloaded.get() == old.get()) {
        breakLines();
        layoutGlyphs();
    } else {
        setFont(reloaded.get());
    }
    return false;
}

// ---- Scene files ----

void TextNode::writeProperties(Properties& set) const
{
    BaseNode::writeProperties(set);
    // Only values away from the defaults are written, with floats compared within kValueTolerance;
    // the font and text are written only when present.
    if (m_kerning.x != 0.0f || m_kerning.y != 0.0f)
        set.setVector2d("Kerning", m_kerning);
    if (std::fabs(m_baseline) > kValueTolerance)
        set.setFloat("Baseline", m_baseline);
    if (std::fabs(m_fontScale - 1.0f) > kValueTolerance)
        set.setFloat("FontScale", m_fontScale);
    if (m_textHAlign != TextHAlign::Left)
        set.setInt("TextHAlign", m_textHAlign);
    if (m_textVAlign != TextVAlign::Top)
        set.setInt("TextVAlign", m_textVAlign);
    if (m_wordWrap)
        set.setBool("WordWrap", true);
    if (m_font)
        set.set("Font", PropertyValueTraits<Font*>::make(m_font.get()));
    if (!m_text.empty())
        set.setStringW("Text", m_text);
}

void TextNode::readProperties(Properties& set)
{
    BaseNode::readProperties(set);
    // The values go into the fields; one layout at the end covers them all.
    readPresent(set, "Kerning", m_kerning);
    readPresent(set, "Baseline", m_baseline);
    readPresent(set, "FontScale", m_fontScale);
    readPresent(set, "TextHAlign", m_textHAlign);
    readPresent(set, "TextVAlign", m_textVAlign);
    readPresent(set, "WordWrap", m_wordWrap);
    PropertyDataRef value;
    // A new font makes the page materials stale. A Text value that is present but null reads as
    // empty text.
    if (findPresent(set, "Font", value)) {
        m_font.assign(PropertyValueTraits<Font*>::read(value));
        m_pageMaterials.clear();
    }
    if (findPresent(set, "Text", value)) {
        m_text = stringw();
        if (value)
            value->toStringw(m_text);
    }
    // Runs even when nothing was read, so after reading the lines and glyphs always match the
    // values and the current language.
    refreshText();
}

} // namespace qe
