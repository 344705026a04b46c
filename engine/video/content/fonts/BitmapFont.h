#pragma once

// The font of ".qfnt" files: an XML "Font" element of type "Bitmap" whose
// children give the font-wide properties, the page images ("Texture",
// relative to the font file), the glyphs ("c") and the kerning pairs ("k").

#include "engine/video/content/fonts/Font.h"

namespace qe {

class BitmapFont : public Font
{
public:
    explicit BitmapFont(const ContentKey& key) : Font(key) {}

    // Reads the rest of the document: pages and glyphs replace the old ones,
    // kerning pairs add to them. Pages load through the font's content
    // manager against its current directory.
    void loadFromXml(XmlReader* reader) override;
    // Fonts are not written.
    void saveToXml(XmlWriter*) override {}

private:
    void readGlyph(XmlReader* reader);
    void readKerning(XmlReader* reader);
    void readPage(XmlReader* reader);
};

} // namespace qe
