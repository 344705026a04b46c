/*
 * Base of the bitmap fonts. It holds glyphs, pages, a character index and kerning pairs, which
 * loaders fill before calling updateLookups. After that, getGlyph and getKerning answer characters
 * below 256 from tables. measureText sums glyph advances, spacing and kerning line by line. The
 * global kerning and baseline go through the property interface.
 */
#include "engine/video/content/fonts/Font.h"

#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyData.h"
#include "engine/video/content/manager/CContentManager.h"

#include <algorithm>
#include <cmath>

namespace qe {

namespace {

constexpr const char* kGlobalKerning = "GlobalKerning";
constexpr const char* kGlobalBaseline = "GlobalBaseline";
// Baselines closer to zero than this are not written.
constexpr f32 kBaselineEpsilon = 0.000001f;

bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

// Shared: the manager caches one font per key, and each load adds a reference to it.
Font::Font(const ContentKey& key) : IContent(key)
{
    setShareMode(ContentShareMode::Shared);
}

IContentLoader* Font::getResourceLoader() const
{
    return getContentKey().getContentManager();
}

void Font::writeProperties(Properties& set) const
{
    if (m_globalKerning.x != 0.0f || m_globalKerning.y != 0.0f)
        set.set(kGlobalKerning, makeRef<CPropertyDataVector2d>(m_globalKerning));
    if (std::fabs(m_globalBaseline) > kBaselineEpsilon)
        set.set(kGlobalBaseline, makeRef<CPropertyDataFloat>(m_globalBaseline));
}

void Font::readProperties(Properties& set)
{
    // An absent property leaves the current value.
    if (set.indexOf(kGlobalKerning) >= 0)
        m_globalKerning = set.getVector2d(kGlobalKerning);
    if (set.indexOf(kGlobalBaseline) >= 0)
        m_globalBaseline = set.getFloat(kGlobalBaseline);
}

const FontGlyph* Font::getGlyph(char16_t character) const
{
    if (m_glyphs.empty())
        return nullptr;
    // The table is only as current as the last call to updateLookups.
    if (character < kDirectCharacters)
        return &m_glyphs[m_directGlyph[character]];
    const u32* index = m_characterIndex.findValue(character);
    // m_defaultGlyph must be a valid index; the bitmap loader sets it to the space glyph or to 0.
    return &m_glyphs[index ? *index : m_defaultGlyph];
}

s32 Font::getKerning(char16_t first, char16_t second) const
{
    // A character below 256 that starts no pair skips the map. Higher characters always look it
    // up.
    if (first < kDirectCharacters && !m_startsPair[first])
        return 0;
    const s32* amount = m_kerning.findValue(u32pair{first, second});
    return amount ? *amount : 0;
}

void Font::updateLookups()
{
    for (u32 c = 0; c < kDirectCharacters; ++c) {
        const u32* index = m_characterIndex.findValue(c);
        m_directGlyph[c] = index ? *index : m_defaultGlyph;
        m_startsPair[c] = false;
    }
    for (auto it = m_kerning.getIterator(); !it.atEnd(); ++it)
        if (it->key.first < kDirectCharacters)
            m_startsPair[it->key.first] = true;
}

AtlasImage* Font::getPage(s32 index) const
{
    if (index < 0 || static_cast<u32>(index) >= m_pages.size())
        return nullptr;
    return m_pages[static_cast<u32>(index)].get();
}

vector2d Font::getCharDimension(char16_t character, bool glyphOnly) const
{
    const FontGlyph* glyph = getGlyph(character);
    if (!glyph)
        return vector2d();
    vector2d size(glyph->width, glyph->height);
    // Width 10, x margins 1 and 2, and global kerning 0.5 give 13.5.
    if (!glyphOnly)
        size.x += glyph->marginBefore.x + glyph->marginAfter.x + m_globalKerning.x;
    return size;
}

vector2d Font::measureText(const stringw& text, const vector2d& extraKerning) const
{
    if (m_glyphs.empty())
        return vector2d();
    const f32 kx = m_globalKerning.x + extraKerning.x;
    const f32 ky = m_globalKerning.y + extraKerning.y;
    f32 width = 0.0f;
    // Even empty text is one line high: "" measures (0, line height).
    f32 height = m_lineHeight;
    f32 line = 0.0f;
    u32 glyphs = 0;
    const u32 length = text.size();
    for (u32 i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (isLineBreak(c)) {
            // "\r\n" counts as one break.
            if (c == u'\r' && i + 1 < length && text[i + 1] == u'\n')
                ++i;
            height += ky + m_lineHeight;
            // Kerning goes only between glyphs, so the last glyph's share is taken back. Two
            // glyphs 5 wide with no margins and kx 1 give 6 + 6 - 1 = 11.
            if (glyphs > 0)
                line -= kx;
            width = std::max(width, line);
            line = 0.0f;
            glyphs = 0;
            continue;
        }
        // Never null here, because the font has glyphs.
        const FontGlyph& glyph = *getGlyph(c);
        line += glyph.marginBefore.x + glyph.width + glyph.marginAfter.x + kx;
        // Adds pair kerning with the next character, which may be a line break.
        if (i + 1 < length)
            line += static_cast<f32>(getKerning(c, text[i + 1]));
        ++glyphs;
    }
    if (glyphs > 0)
        line -= kx;
    width = std::max(width, line);
    return vector2d(width, height);
}

} // namespace qe
