#pragma once

// A bitmap font for text nodes: each glyph is a rectangle on one of the
// font's page images, with its own spacing; pairs of glyphs may kern; the
// extra kerning and baseline offset of the whole font are properties. The
// content manager loads and shares fonts. With no glyphs a font measures
// (0, 0) and draws nothing.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/IContent.h"
#include "engine/core/content/IContentResource.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/scene/nodes/Reflection.h"
#include "engine/video/content/textures/AtlasImage.h"

namespace qe {

class XmlReader;
class XmlWriter;

struct FontGlyph
{
    s32 page = 0;          // index into the font's pages; checked by whoever draws
    rect rectangle;        // texels of the page's whole texture
    vector2d marginBefore; // x: space before; y: offset below the line's top
    vector2d marginAfter;  // x: space after; y: space below
    f32 width = 0.0f;
    f32 height = 0.0f;
};

class Font : public IContent, public IContentResource, public IPropertyAccess
{
public:
    static constexpr u32 kContentType = makeContentType('f', 'o', 'n', 't');

    explicit Font(const ContentKey& key);

    u32 getContentType() const override { return kContentType; }
    const stringw& getResourceName() const override { return getContentKey().getGroupName(); }
    IContentLoader* getResourceLoader() const override;

    // "GlobalKerning" and "GlobalBaseline", each only when not zero.
    void writeProperties(Properties& set) const override;
    // Takes those present; one of another type reads as zero.
    void readProperties(Properties& set) override;

    // Width and height of the character's glyph; unless glyphOnly, the width
    // includes the glyph's spacing and the global kerning.
    virtual vector2d getCharDimension(char16_t character, bool glyphOnly) const;

    // Width of the widest line and height of all lines; "\r\n", "\r" and
    // "\n" break lines. extraKerning adds to the global kerning.
    virtual vector2d measureText(const stringw& text, const vector2d& extraKerning) const;

    virtual void loadFromXml(XmlReader* reader) = 0;
    virtual void saveToXml(XmlWriter* writer) = 0;

    // The character's glyph, else the default glyph; null for a font
    // without glyphs.
    const FontGlyph* getGlyph(char16_t character) const;
    // The pair's extra advance; 0 for a pair without one.
    s32 getKerning(char16_t first, char16_t second) const;

    u32 getGlyphCount() const { return m_glyphs.size(); }
    const FontGlyph& getGlyphAt(u32 index) const { return m_glyphs[index]; }
    u32 getPageCount() const { return m_pages.size(); }
    // The page at index; null when index is out of range or the page did
    // not load.
    AtlasImage* getPage(s32 index) const;

    f32 getLineHeight() const { return m_lineHeight; }
    const vector2d& getGlobalKerning() const { return m_globalKerning; }
    void setGlobalKerning(const vector2d& kerning) { m_globalKerning = kerning; }
    f32 getGlobalBaseline() const { return m_globalBaseline; }
    void setGlobalBaseline(f32 baseline) { m_globalBaseline = baseline; }

protected:
    // Rebuilds the lookup shortcuts below from the index, the kerning pairs
    // and the default glyph; loaders call it when they are done.
    void updateLookups();

    vector2d m_globalKerning;
    f32 m_globalBaseline = 0.0f;
    f32 m_lineHeight = 0.0f;
    array<RefPtr<AtlasImage>> m_pages;
    array<FontGlyph> m_glyphs;
    map<u32, u32> m_characterIndex;
    map<u32pair, s32> m_kerning;
    u32 m_defaultGlyph = 0;

private:
    // Measuring looks up every character: the common ones go through a
    // table instead of the map, and characters that start no kerning pair
    // skip the pair map.
    static constexpr u32 kDirectCharacters = 256;
    u32 m_directGlyph[kDirectCharacters] = {};
    bool m_startsPair[kDirectCharacters] = {};
};

} // namespace qe
