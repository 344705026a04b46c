#pragma once

// A node that shows a text in a bitmap font. It keeps the raw text and shows
// its dictionary expansion, broken into lines at line breaks and, with word
// wrap, at the node's width (after spaces, punctuation marks, or any
// character when the dictionary asks for it). Lines are aligned inside
// Bounds and laid out as one quad per glyph in the node's own coordinates;
// drawing sets the node's transform and hands the quads, grouped by font
// page, to the quad batcher. Layout runs only when a value changes.
// The node holds its font; each page material points at its page's texture
// without holding it. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/nodes/ResourceProperties.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/content/fonts/Font.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/QuadBatcher.h"

namespace qe {

class ImageTexture;

// TextHAlign values; any other value aligns left.
namespace TextHAlign {
inline constexpr s32 Left = 1;
inline constexpr s32 Center = 2;
inline constexpr s32 Right = 3;
inline constexpr s32 Justify = 4;
} // namespace TextHAlign

// TextVAlign values; any other value aligns to the top.
namespace TextVAlign {
inline constexpr s32 Top = 1;
inline constexpr s32 Center = 2;
inline constexpr s32 Bottom = 3;
} // namespace TextVAlign

using GlyphQuad = BatchQuad;

class TextNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Text;
    // Dictionary entries that steer line breaking.
    static constexpr const char* kCharWrapTag = "IsCharWrapOn";
    static constexpr const char* kPunctuationTag = "PunctuationMarks";
    // Break marks when the dictionary has none.
    static constexpr const char16_t* kDefaultPunctuation = u"-.,;:!?";

    TextNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~TextNode() override;

    // ---- Class identity ----

    const PropertyTable& getPropertyTable() const override;
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<TextNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "TextNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    // ---- Drawing ----

    // One item (without a texture key) when there is a font, a text and a
    // tint that is not fully transparent; then the children's items.
    void collectRenderItems(RenderQueue& queue) override;
    // drawText without a clip rectangle.
    void render(VideoDriver* driver, u32 pass) override;
    // Draws the glyphs with the node's transform (translation rounded to
    // whole pixels while snapping), cut by clip (screen left, top, right,
    // bottom) through the driver's user clip planes when given.
    void drawText(VideoDriver* driver, const rect* clip);
    // Visible and strictly inside Bounds.
    bool hitTest(const vector2d& point) override;

    void updateAbsoluteColor() override;
    // BaseNode's values, then a text source's settings, text and font.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;
    // A new dictionary: the text is expanded again and the font reloaded.
    // Never handled, so that every text node sees it.
    bool onDictionaryChanged(DictionaryChangedEvent* event) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // ---- Values ----

    // Each setter lays the text out again at once.
    void setText(const stringw& text);
    const stringw& getText() const { return m_text; }
    void setFont(Font* font);
    Font* getFont() const { return m_font.get(); }
    // x: extra advance after each glyph; y: extra space between lines; in
    // font pixels.
    void setKerning(const vector2d& kerning);
    const vector2d& getKerning() const { return m_kerning; }
    // Added to every glyph's top, in node units.
    void setBaseline(f32 baseline);
    f32 getBaseline() const { return m_baseline; }
    void setFontScale(f32 scale);
    f32 getFontScale() const { return m_fontScale; }
    void setWordWrap(bool wrap);
    bool getWordWrap() const { return m_wordWrap; }
    // Alignment changes lay out again without breaking (or trimming) anew.
    void setTextHAlign(s32 align);
    s32 getTextHAlign() const { return m_textHAlign; }
    void setTextVAlign(s32 align);
    s32 getTextVAlign() const { return m_textVAlign; }

    // Whether the drawing position is rounded to whole pixels (on by default).
    void setSnapToPixels(bool snap) { m_snapToPixels = snap; }
    bool getSnapToPixels() const { return m_snapToPixels; }

    // ---- Layout results ----

    const stringw& getDisplayText() const { return m_displayText; }
    const array<stringw>& getLines() const { return m_lines; }
    const array<f32>& getLineWidths() const { return m_lineWidths; }
    // 1 for a line that ended at a line break.
    const array<u8>& getHardBreaks() const { return m_hardBreaks; }
    // The widest line of the last layout.
    f32 getTextWidth() const { return m_textWidth; }
    const array<GlyphQuad>& getGlyphQuads() const { return m_glyphQuads; }
    // The glyph quads grouped by material.
    const array<const GlyphQuad*>& getDrawOrder() const { return m_drawOrder; }
    const Material& getMaterial() const { return m_material; }

    // Where a line starts, in node units.
    f32 getLineLeft(u32 line) const;
    f32 getLineTop(u32 line) const;
    f32 getTextHeight() const;
    // (left, top, right, bottom) of a glyph quad; a point at the first
    // line's start for an index without one.
    rect getGlyphRect(u32 index) const;
    // getGlyphRect of the column-th character of a line.
    rect getCharRect(u32 line, u32 column) const;
    // The glyph index (counted as getCharRect counts) for a point in node
    // coordinates, with its line and column; -1 without a font or lines.
    s32 charAt(const vector2d& point, s32* line, s32* column) const;
    // Edit the raw text at a display position (line, column), then lay out
    // again. A position past the text's end changes nothing.
    void removeCharAt(u32 line, u32 column);
    void insertCharAt(char16_t character, u32 line, u32 column);

    // Fills the lines and their break flags from the display text.
    void breakLines();
    // Builds the glyph quads, line widths and draw order from the lines.
    void layoutGlyphs();

private:
    // The page's material, made from the node's material on first use.
    Material& pageMaterial(ImageTexture* page);
    // The raw text's index of a display position.
    u32 textIndexOf(u32 line, u32 column) const;
    // Expands, breaks and lays out after the raw text changed.
    void refreshText();
    // Glyph index of a line's first character.
    u32 firstGlyphOfLine(u32 line) const;

    RefPtr<Font> m_font;
    vector2d m_kerning;
    f32 m_baseline = 0.0f;
    f32 m_fontScale = 1.0f;
    stringw m_text;
    f32 m_textWidth = 0.0f;
    s32 m_textHAlign = TextHAlign::Left;
    s32 m_textVAlign = TextVAlign::Top;
    bool m_wordWrap = false;
    bool m_snapToPixels = true;
    stringw m_displayText;
    array<stringw> m_lines;
    array<f32> m_lineWidths;
    array<u8> m_hardBreaks;
    Material m_material;
    array<GlyphQuad> m_glyphQuads;
    array<const GlyphQuad*> m_drawOrder;
    map<ImageTexture*, Material> m_pageMaterials;
};

} // namespace qe
