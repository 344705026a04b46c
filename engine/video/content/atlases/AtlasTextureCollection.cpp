/*
 * Reads and writes the atlas collection XML. Loading takes elements in file order. Each page
 * element adds a texture name and loads that texture through the key's content manager. Each
 * sub-image element is checked against the pages read so far, its pixel rectangle becomes
 * fractions of the page size, and an AtlasImage under its own name is added to the manager. Saving
 * writes the page names, then the kept descriptors, sorted once by page and name. addDescriptor
 * marks them unsorted again.
 */
#include "engine/video/content/atlases/AtlasTextureCollection.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/properties/PropertyData.h"
#include "engine/video/content/manager/CContentManager.h"

namespace qe {

namespace {

// Element and attribute names of the file. page and after share a letter without clashing: page is
// only compared with element names, and after is only used as an attribute name.
struct AtlasNames
{
    stringw collection{u"AtlasTextureCollection"};
    stringw page{u"a"};
    stringw file{u"f"};
    stringw subImage{u"t"};
    stringw name{u"n"};
    stringw index{u"i"};
    stringw rectangle{u"r"};
    stringw before{u"b"};
    stringw after{u"a"};
};

const AtlasNames& names()
{
    static const AtlasNames instance;
    return instance;
}

// Parsed by the property-data class, so margin text is read in the same form vectorText writes.
vector2d readVector(const stringw& text)
{
    CPropertyDataVector2d value;
    value.fromStringw(text);
    return value.getValue();
}

stringw vectorText(const vector2d& vector)
{
    stringw text;
    CPropertyDataVector2d(vector).toStringw(text);
    return text;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Orders by page first, then by name: (0, "b") sorts before (1, "a"). The same page and name
// compare equal.
bool AtlasSubImageDescriptor::operator<(const AtlasSubImageDescriptor& other) const
{
    if (textureIndex != other.textureIndex)
        return textureIndex < other.textureIndex;
    return name < other.name;
}

// Traced on "10, 20,-5": the scan skips to '1' and reads 10, skips ", " and reads 20, then skips
// ',' to '-' and reads -5. It then finds the end, so the fourth value stays 0. Because a '-'
// starts a number, "3-4" reads 3 and -4.
void parseAtlasRectangle(const stringw& text, s32 (&values)[4])
{
    const char16_t* p = text.c_str();
    for (s32& value : values) {
        value = 0;
        while (*p && *p != u'-' && !isDigit(*p))
            ++p;
        if (!*p)
            continue;
        const char16_t* end = p;
        value = parseIntW(p, &end);
        // A lone "-" reads nothing: step over it so the scan goes on.
        p = end > p ? end : p + 1;
    }
}

// Uncached content is refused by the manager's add, so a loaded collection goes to its requester
// with its creation reference instead of through the cache.
AtlasTextureCollection::AtlasTextureCollection(const ContentKey& key) : IContent(key)
{
    setShareMode(ContentShareMode::Uncached);
}

void AtlasTextureCollection::addDescriptor(const AtlasSubImageDescriptor& descriptor)
{
    m_descriptors.push_back(descriptor);
    m_descriptorsSorted = false;
}

// index must be below m_textures.size(). Callers check it against m_textureNames, which
// loadFromXml fills in step with m_textures. A null entry, from a page that failed, is loaded
// again by name against the manager's current directory.
RefPtr<ImageTexture> AtlasTextureCollection::textureAt(u32 index)
{
    if (!m_textures[index]) {
        CContentManager* manager = getContentKey().getContentManager();
        m_textures[index] = manager->loadAs<ImageTexture>(ImageTexture::kContentType, m_textureNames[index], true);
    }
    return m_textures[index];
}

void AtlasTextureCollection::loadFromXml(XmlReader* reader)
{
    m_descriptors.clear();
    m_descriptorsSorted = false;
    m_textureNames.clear();
    m_textures.clear();
    CContentManager* manager = getContentKey().getContentManager();
    if (!manager || !reader)
        return;

    // Stops at the closing collection element or at the end of input. A sub-image's index is
    // checked against the pages read so far, so pages must come before the sub-images that use
    // them.
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        if (type == XmlNodeType::ElementEnd && reader->getNodeName() == names().collection)
            break;
        if (type != XmlNodeType::Element)
            continue;
        const stringw& element = reader->getNodeName();
        if (element == names().page) {
            const stringw& file = reader->getAttributeValue(names().file);
            m_textureNames.push_back(file);
            // Pushed even when null, so m_textures stays index-aligned with m_textureNames.
            m_textures.push_back(manager->loadAs<ImageTexture>(ImageTexture::kContentType, file, true));
            continue;
        }
        if (element != names().subImage)
            continue;

        AtlasSubImageDescriptor descriptor;
        descriptor.name = reader->getAttributeValue(names().name);
        descriptor.textureIndex = reader->getAttributeAsInt(names().index, 0);
        s32 r[4];
        parseAtlasRectangle(reader->getAttributeValue(names().rectangle), r);
        descriptor.marginBefore = readVector(reader->getAttributeValue(names().before));
        descriptor.marginAfter = readVector(reader->getAttributeValue(names().after));
        // The index comes from the file: a negative one is never in range.
        if (descriptor.name.empty() || static_cast<u32>(descriptor.textureIndex) >= m_textureNames.size())
            continue;
        const RefPtr<ImageTexture> texture = textureAt(static_cast<u32>(descriptor.textureIndex));
        const Texture* driverTexture = texture ? texture->getTexture() : nullptr;
        if (!driverTexture)
            continue;
        const size2du& size = driverTexture->getImageSize();
        // A zero size would divide by zero in the fractions below.
        if (size.width == 0 || size.height == 0)
            continue;
        // A missing rectangle reads as 0,0,0,0, which is not reversed and stays a zero-area image.
        // "10,10,5,20" has x1 < x0 and becomes 0,0,width,height.
        if (r[2] < r[0] || r[3] < r[1]) {
            r[0] = 0;
            r[1] = 0;
            r[2] = static_cast<s32>(size.width);
            r[3] = static_cast<s32>(size.height);
        }
        descriptor.x0 = r[0];
        descriptor.y0 = r[1];
        descriptor.x1 = r[2];
        descriptor.y1 = r[3];
        const f32 w = static_cast<f32>(size.width);
        const f32 h = static_cast<f32>(size.height);
        // Fractions of the page: on a 256 by 128 page, pixels 64,32,128,96 give 0.25, 0.25, 0.5,
        // 0.75.
        const rect source(static_cast<f32>(r[0]) / w, static_cast<f32>(r[1]) / h, static_cast<f32>(r[2]) / w,
                          static_cast<f32>(r[3]) / h);
        const RefPtr<AtlasImage> image = makeRef<AtlasImage>(ContentKey(manager, descriptor.name), texture.get(),
                                                             source, descriptor.marginBefore, descriptor.marginAfter);
        // The collection keeps its own reference in m_subImages whether or not the cache takes the
        // image. A name already cached keeps its earlier entry.
        manager->add(image.get());
        m_subImages.push_back(image);
        m_descriptors.push_back(descriptor);
    }
}

void AtlasTextureCollection::saveToXml(XmlWriter* writer)
{
    if (!writer)
        return;
    // Stays sorted until a descriptor is added. Sorting also reorders the list that getDescriptors
    // returns.
    if (!m_descriptorsSorted && m_descriptors.size() > 1) {
        m_descriptors.sort();
        m_descriptorsSorted = true;
    }
    writer->writeElement(names().collection.c_str(), false);
    writer->writeLineBreak();
    for (const stringw& textureName : m_textureNames) {
        writer->writeElement(names().page.c_str(), true, names().file.c_str(), textureName.c_str());
        writer->writeLineBreak();
    }
    for (const AtlasSubImageDescriptor& descriptor : m_descriptors) {
        stringw index;
        index.appendNumber(descriptor.textureIndex);
        stringw rectangle;
        rectangle.appendNumber(descriptor.x0).append(u",").appendNumber(descriptor.y0).append(u",");
        rectangle.appendNumber(descriptor.x1).append(u",").appendNumber(descriptor.y1);
        const stringw before = vectorText(descriptor.marginBefore);
        const stringw after = vectorText(descriptor.marginAfter);
        writer->writeElement(names().subImage.c_str(), true, names().name.c_str(), descriptor.name.c_str(),
                             names().index.c_str(), index.c_str(), names().rectangle.c_str(), rectangle.c_str(),
                             names().before.c_str(), before.c_str(), names().after.c_str(), after.c_str());
        writer->writeLineBreak();
    }
    writer->writeClosingTag(names().collection.c_str());
    writer->writeLineBreak();
}

} // namespace qe
