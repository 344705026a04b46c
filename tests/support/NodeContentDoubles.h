#pragma once

// Content for the standard node tests, made in memory: atlas images over
// textures that keep (or drop) their picture, and a bitmap font whose glyphs,
// pages and kerning pairs a test sets directly.

#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/video/content/fonts/Font.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/content/textures/ImageTexture.h"
#include "engine/video/image/Image.h"
#include "tests/support/TexturingVideoDriver.h"

namespace qe::test {

// A picture of one colour, A8R8G8B8.
inline RefPtr<Image> makePicture(u32 width, u32 height, u32 argb = 0xFFFFFFFFu)
{
    auto image = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(width, height));
    image->fill(color(argb));
    return image;
}

// An atlas image showing the pixel rectangle area of picture (on a texture of
// the picture's size), with transparent margins before (left, top) and after
// (right, bottom). Without keepPicture the texture drops its picture, as
// drivers do that keep no CPU copy.
inline RefPtr<AtlasImage> makeAtlasImage(Image* picture, const rect& area, const vector2d& before = vector2d(),
                                         const vector2d& after = vector2d(), bool keepPicture = true)
{
    auto texture = RefPtr<DriverTexture>::adopt(new DriverTexture(picture, picture->getSize(), DriverType::Null));
    if (!keepPicture)
        texture->releaseImage();
    auto imageTexture = makeRef<ImageTexture>(ContentKey(), stringw("test.png"), texture.get());
    const f32 width = static_cast<f32>(picture->getSize().width);
    const f32 height = static_cast<f32>(picture->getSize().height);
    const rect source(area.x1 / width, area.y1 / height, area.x2 / width, area.y2 / height);
    return makeRef<AtlasImage>(ContentKey(), imageTexture.get(), source, before, after);
}

// The whole picture as an atlas image.
inline RefPtr<AtlasImage> makeWholeAtlasImage(Image* picture, const vector2d& before = vector2d(),
                                              const vector2d& after = vector2d())
{
    const size2du size = picture->getSize();
    return makeAtlasImage(picture, rect(0, 0, static_cast<f32>(size.width), static_cast<f32>(size.height)), before,
                          after);
}

// A font built by the test. Glyphs are added with their page index, texel
// rectangle and spacing; the first glyph added stands in for characters the
// font lacks.
class TestFont : public Font
{
public:
    TestFont() : Font(ContentKey()) {}

    void loadFromXml(XmlReader*) override {}
    void saveToXml(XmlWriter*) override {}

    void addPage(AtlasImage* page) { m_pages.push_back(RefPtr<AtlasImage>(page)); }

    void addGlyph(char16_t character, s32 page, const rect& area, const vector2d& before = vector2d(),
                  const vector2d& after = vector2d())
    {
        FontGlyph glyph;
        glyph.page = page;
        glyph.rectangle = area;
        glyph.marginBefore = before;
        glyph.marginAfter = after;
        glyph.width = area.getWidth();
        glyph.height = area.getHeight();
        m_characterIndex[character] = m_glyphs.size();
        m_glyphs.push_back(glyph);
        const f32 lineHeight = before.y + glyph.height + after.y;
        m_lineHeight = lineHeight > m_lineHeight ? lineHeight : m_lineHeight;
        updateLookups();
    }

    void addKerningPair(char16_t first, char16_t second, s32 amount)
    {
        m_kerning[u32pair{first, second}] = amount;
        updateLookups();
    }

    void setLineHeight(f32 height) { m_lineHeight = height; }
};

} // namespace qe::test
