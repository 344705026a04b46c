/*
 * Opens the file as XML and finds a bitmap Font element. A new BitmapFont reads it while the font
 * file's directory is pushed on the manager, so page names resolve next to the file. The new font
 * goes to the manager with its creation reference.
 */
#include "engine/video/content/fonts/FontProcessor.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/video/content/fonts/BitmapFont.h"
#include "engine/video/content/manager/ContentDirectoryScope.h"

namespace qe {

namespace {

const stringw& fontElement()
{
    static const stringw name(u"Font");
    return name;
}

} // namespace

FontProcessor::FontProcessor(FileSystem* fileSystem, VideoDriver* driver)
    : VideoDriverProcessor(driver), m_fileSystem(fileSystem)
{
}

FontProcessor::~FontProcessor() = default;

IContent* FontProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    if (!m_fileSystem || !file)
        return nullptr;
    // adopt takes over the reader's creation reference.
    const RefPtr<XmlReader> reader = RefPtr<XmlReader>::adopt(m_fileSystem->createXmlReader(file));
    if (!reader)
        return nullptr;
    static const stringw type(u"Type");
    static const stringw bitmap(u"Bitmap");
    RefPtr<Font> font;
    while (reader->read()) {
        const XmlNodeType node = reader->getNodeType();
        if (node == XmlNodeType::ElementEnd && reader->getNodeName() == fontElement())
            break;
        if (node != XmlNodeType::Element || reader->getNodeName() != fontElement() ||
            reader->getAttributeValue(type) != bitmap)
            continue;
        font = makeRef<BitmapFont>(key);
        const ContentDirectoryScope directory(manager, file->getFileName());
        font->loadFromXml(reader.get());
    }
    // detach hands the creation reference to the caller; the result is null when no bitmap font
    // was found.
    return font.detach();
}

} // namespace qe
