#pragma once

// An atlas collection file: the texture pages of an atlas and, for each
// sub-image, its name, page and pixel rectangle. Loading it loads the pages
// and adds every sub-image to the content manager as an AtlasImage under its
// own name, where scene files, fonts and property values then find it. The
// collection itself is not cached: its requester owns it.
//
// The file, as read and as written:
//   <AtlasTextureCollection>
//     <a f="page0.png"/>                       one page, relative to the file
//     <t n="ui/ok.png" i="0" r="x0,y0,x1,y1" b="left;top" a="right;bottom"/>
//   </AtlasTextureCollection>
// The rectangle is in pixels of the page's image; b and a are the
// transparent margins trimmed off the sub-image.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/containers/Array.h"
#include "engine/core/content/IContent.h"
#include "engine/core/math/RectInt.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/content/textures/ImageTexture.h"

namespace qe {

class XmlReader;
class XmlWriter;

// One sub-image as the file names it.
struct AtlasSubImageDescriptor
{
    stringw name;
    s32 textureIndex = 0;
    s32 x0 = 0;
    s32 y0 = 0;
    s32 x1 = 0;
    s32 y1 = 0;
    vector2d marginBefore;
    vector2d marginAfter;

    // By page, then by name.
    bool operator<(const AtlasSubImageDescriptor& other) const;
};

class AtlasTextureCollection : public IContent
{
public:
    static constexpr u32 kContentType = makeContentType('a', 't', 'x', 'c');

    explicit AtlasTextureCollection(const ContentKey& key);

    u32 getContentType() const override { return kContentType; }

    // Reads the collection through its key's content manager (nothing
    // without one): the pages as textures, the sub-images as atlas images.
    // Sub-images with an empty name, a page index out of range or a page
    // that does not load are skipped; a reversed rectangle stands for the
    // whole page.
    void loadFromXml(XmlReader* reader);

    // Writes the page names and the descriptors, in the form loadFromXml
    // reads; descriptors are sorted by page and name first.
    void saveToXml(XmlWriter* writer);

    // The collection as the atlas packer builds it before saving.
    void addTextureName(const stringw& name) { m_textureNames.push_back(name); }
    void addDescriptor(const AtlasSubImageDescriptor& descriptor);

    const array<stringw>& getTextureNames() const { return m_textureNames; }
    // One entry per page name; null where the page did not load.
    const array<RefPtr<ImageTexture>>& getTextures() const { return m_textures; }
    const array<RefPtr<AtlasImage>>& getSubImages() const { return m_subImages; }
    // The accepted sub-images as read (or as added), in pixels.
    const array<AtlasSubImageDescriptor>& getDescriptors() const { return m_descriptors; }

private:
    // The page texture at index, loading it once more when it failed before.
    RefPtr<ImageTexture> textureAt(u32 index);

    array<stringw> m_textureNames;
    array<RefPtr<ImageTexture>> m_textures;
    array<RefPtr<AtlasImage>> m_subImages;
    array<AtlasSubImageDescriptor> m_descriptors;
    bool m_descriptorsSorted = false;
};

// The up to four integers of a rectangle text: each starts at the next "-"
// or digit, whatever separates them; missing ones are 0.
void parseAtlasRectangle(const stringw& text, s32 (&values)[4]);

} // namespace qe
