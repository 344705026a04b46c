/*
 * Reads the children of a bitmap Font element. A Properties block sets the font-wide values, each
 * Texture loads a page as an AtlasImage, each glyph element appends a glyph and indexes its
 * character, and each kerning element sets a pair. After the read, the space glyph (else glyph 0)
 * becomes the default, the lookup tables are rebuilt, and the line height is taken from the
 * tallest glyph.
 */
#include "engine/video/content/fonts/BitmapFont.h"

#include "engine/core/xml/XmlReader.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyData.h"
#include "engine/video/content/manager/CContentManager.h"

#include <algorithm>

namespace qe {

namespace {

// glyph and character share a letter, as do kerning and amount: the first of each pair names an
// element, the second an attribute.
struct FontNames
{
    stringw properties{u"Properties"};
    stringw texture{u"Texture"};
    stringw fileName{u"Filename"};
    stringw glyph{u"c"};
    stringw kerning{u"k"};
    stringw character{u"c"};
    stringw rectangle{u"r"};
    stringw before{u"b"};
    stringw after{u"a"};
    stringw page{u"i"};
    stringw amount{u"k"};
};

const FontNames& names()
{
    static const FontNames instance;
    return instance;
}

template <typename Value>
auto readValue(const stringw& text)
{
    Value value;
    value.fromStringw(text);
    return value.getValue();
}

} // namespace

void BitmapFont::loadFromXml(XmlReader* reader)
{
    m_pages.clear();
    m_glyphs.clear();
    m_characterIndex.clear();
    while (reader && reader->read()) {
        if (reader->getNodeType() != XmlNodeType::Element)
            continue;
        const stringw& element = reader->getNodeName();
        if (element == names().properties) {
            const auto set = makeRef<Properties>(getResourceLoader());
            set->readFromXml(reader, true, names().properties);
            readProperties(*set);
        } else if (element == names().texture) {
            readPage(reader);
        } else if (element == names().glyph) {
            readGlyph(reader);
        } else if (element == names().kerning) {
            readKerning(reader);
        }
    }
    // Characters without a glyph fall back to the default. It must be chosen before updateLookups
    // fills the direct table with it.
    const u32* space = m_characterIndex.findValue(u' ');
    m_defaultGlyph = space ? *space : 0;
    updateLookups();
    m_lineHeight = 0.0f;
    // Uses the tallest glyph with its vertical margins: height 12 with y margins 3 and 2 gives 17.
    // With no glyphs the line height stays 0.
    for (u32 i = 0; i < m_glyphs.size(); ++i) {
        const FontGlyph& glyph = m_glyphs[i];
        const f32 height = glyph.height + glyph.marginBefore.y + glyph.marginAfter.y;
        m_lineHeight = i == 0 ? height : std::max(m_lineHeight, height);
    }
}

void BitmapFont::readPage(XmlReader* reader)
{
    CContentManager* manager = getContentKey().getContentManager();
    RefPtr<AtlasImage> page;
    // Without a manager the page stays null but is still pushed, so glyph page indices keep
    // matching.
    if (manager)
        page = manager->loadAs<AtlasImage>(AtlasImage::kContentType, reader->getAttributeValue(names().fileName), true);
    // Text draws from the driver texture alone: the picture need not stay.
    if (Texture* texture = page ? page->getTexture() : nullptr)
        texture->releaseImage();
    m_pages.push_back(page);
}

void BitmapFont::readGlyph(XmlReader* reader)
{
    FontGlyph glyph;
    glyph.page = reader->getAttributeAsInt(names().page, 0);
    glyph.rectangle = readValue<CPropertyDataRect>(reader->getAttributeValue(names().rectangle));
    glyph.marginBefore = readValue<CPropertyDataVector2d>(reader->getAttributeValue(names().before));
    glyph.marginAfter = readValue<CPropertyDataVector2d>(reader->getAttributeValue(names().after));
    glyph.width = glyph.rectangle.getWidth();
    glyph.height = glyph.rectangle.getHeight();
    // An empty attribute names character 0, its terminator.
    const char16_t character = reader->getAttributeValue(names().character).c_str()[0];
    // The new glyph's index is the size before the push. A character already indexed keeps its
    // first glyph; a later one is stored but never reached through the index.
    m_characterIndex.insertUnique(character, m_glyphs.size());
    m_glyphs.push_back(glyph);
}

void BitmapFont::readKerning(XmlReader* reader)
{
    const stringw& pair = reader->getAttributeValue(names().character);
    // Only two-character values name a pair. A pair read again takes the later amount.
    if (pair.size() != 2)
        return;
    m_kerning[u32pair{pair[0], pair[1]}] = reader->getAttributeAsInt(names().amount, 0);
}

} // namespace qe
