/*
 * Turns scene XML into a node tree and writes trees back. load reads forward until it finds a
 * SceneNode element the factory can build, lets that node read itself from the same reader, and
 * returns it. save writes a header and lets the root node write itself. Both keep the scene file
 * on the manager's directory stack while the node reads or writes.
 */
#include "engine/video/content/scenes/SceneNodeProcessor.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/video/content/manager/ContentDirectoryScope.h"

namespace qe {

namespace {

struct SceneFileNames
{
    stringw sceneNode{u"SceneNode"};
    stringw type{u"Type"};
    stringw classOverride{u"ClassOverride"};
};

// The element and attribute names are built once, on first use, and shared by load and save.
const SceneFileNames& names()
{
    static const SceneFileNames instance;
    return instance;
}

} // namespace

SceneNodeProcessor::SceneNodeProcessor(FileSystem* fileSystem, NodeFactory* factory)
    : m_fileSystem(fileSystem), m_factory(factory)
{
}

SceneNodeProcessor::~SceneNodeProcessor() = default;

IContent* SceneNodeProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    if (!m_fileSystem || !m_factory || !file)
        return nullptr;
    const RefPtr<XmlReader> reader = RefPtr<XmlReader>::adopt(m_fileSystem->createXmlReader(file));
    if (!reader)
        return nullptr;
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        // The first closing SceneNode tag ends the search. After an element of unknown class, only
        // SceneNode elements nested before that tag can still be chosen.
        if (type == XmlNodeType::ElementEnd && reader->getNodeName() == names().sceneNode)
            break;
        if (type != XmlNodeType::Element || reader->getNodeName() != names().sceneNode)
            continue;
        BaseNode* node = nullptr;
        const stringw& classOverride = reader->getAttributeValue(names().classOverride);
        // An empty or unbuildable ClassOverride falls back to Type. For example,
        // ClassOverride="Custom" that the factory rejects, with Type="Sprite", yields a Sprite
        // node.
        if (!classOverride.empty())
            node = m_factory->createNode(classOverride, key);
        if (!node)
            node = m_factory->createNode(reader->getAttributeValue(names().type), key);
        // An unknown class does not fail the load; scanning goes on with the next element.
        if (!node)
            continue;
        // The directory is pushed only once a node exists and is popped when load returns the
        // node.
        const ContentDirectoryScope directory(manager, file->getFileName());
        node->loadFromXml(reader.get(), m_factory.get());
        return node;
    }
    return nullptr;
}

bool SceneNodeProcessor::save(CContentManager* manager, IContent* content, IOutputFile* file, const void*)
{
    // Content that is not a node gives false before anything is written.
    auto* node = dynamic_cast<BaseNode*>(content);
    if (!m_fileSystem || !node || !file)
        return false;
    const RefPtr<XmlWriter> writer = RefPtr<XmlWriter>::adopt(m_fileSystem->createXmlWriter(file));
    if (!writer)
        return false;
    writer->writeHeader();
    const ContentDirectoryScope directory(manager, file->getFileName());
    node->saveToXml(writer.get());
    return true;
}

} // namespace qe
