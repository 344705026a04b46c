/*
 * Content processor for atlas collections. load builds an XML reader over the input file and has
 * AtlasTextureCollection read itself, with a content directory scope taken from the file's name.
 * save writes an XML header, then the collection. Both return failure without a file system or a
 * file.
 */
#include "engine/video/content/atlases/AtlasCollectionProcessor.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/video/content/manager/ContentDirectoryScope.h"

namespace qe {

AtlasCollectionProcessor::AtlasCollectionProcessor(FileSystem* fileSystem) : m_fileSystem(fileSystem)
{
}

AtlasCollectionProcessor::~AtlasCollectionProcessor() = default;

IContent* AtlasCollectionProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    if (!m_fileSystem || !file)
        return nullptr;
    const RefPtr<XmlReader> reader = RefPtr<XmlReader>::adopt(m_fileSystem->createXmlReader(file));
    if (!reader)
        return nullptr;
    // Returned with the reference new gives it, for the caller. A collection that reads nothing is
    // still returned.
    auto* collection = new AtlasTextureCollection(key);
    // Held until load returns, so it covers the whole of loadFromXml.
    const ContentDirectoryScope directory(manager, file->getFileName());
    collection->loadFromXml(reader.get());
    return collection;
}

bool AtlasCollectionProcessor::save(CContentManager*, IContent* content, IOutputFile* file, const void*)
{
    // Content of any other type makes save return false.
    auto* collection = dynamic_cast<AtlasTextureCollection*>(content);
    if (!m_fileSystem || !collection || !file)
        return false;
    const RefPtr<XmlWriter> writer = RefPtr<XmlWriter>::adopt(m_fileSystem->createXmlWriter(file));
    if (!writer)
        return false;
    writer->writeHeader();
    collection->saveToXml(writer.get());
    return true;
}

} // namespace qe
