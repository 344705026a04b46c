// Arbitrary bytes read as a ".qfnt" font through the content manager, whose
// folder holds a page picture ("page.png" beside the font). The font then
// measures texts and looks up its glyphs, kerning pairs and pages; a font
// without glyphs must measure nothing.

#include "engine/video/content/fonts/Font.h"
#include "tests/fuzz/ContentFuzzing.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qe;
    fuzz::ContentFuzzWorld& world = fuzz::contentFuzzWorld();
    const RefPtr<IInputFile> file = fuzz::ContentFuzzWorld::file(data, size, u"fonts/fuzz.qfnt");
    {
        const RefPtr<Font> font = world.manager->loadAs<Font>(Font::kContentType, file.get());
        if (font) {
            const char16_t* texts[] = {u"", u"AV\r\nTo", u"\n\r\r\n", u"Hello, World", u"\u00e9\u4e2d?"};
            for (const char16_t* text : texts) {
                const vector2d size = font->measureText(stringw(text), vector2d(1.0f, -1.0f));
                if (font->getGlyphCount() == 0 && (size.x != 0.0f || size.y != 0.0f))
                    std::abort();
            }
            for (char16_t c = 0; c < 128; ++c) {
                font->getCharDimension(c, false);
                font->getKerning(c, u'A');
                if (const FontGlyph* glyph = font->getGlyph(c))
                    if (AtlasImage* page = font->getPage(glyph->page))
                        page->getSize();
            }
        }
    }
    world.manager->clear();
    return 0;
}
