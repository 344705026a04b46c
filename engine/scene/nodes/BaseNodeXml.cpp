// BaseNode's scene-file members: reading and writing "SceneNode" elements
// with their "Uses", "Properties", "States" and child elements.

#include "engine/scene/nodes/BaseNode.h"

#include "engine/core/containers/Array.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/nodes/SceneFile.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/states/State.h"

namespace qe {

namespace {

constexpr u32 kAtlasCollectionType = makeContentType('a', 't', 'x', 'c');

// Element and attribute names, made once (the reader compares stringw).
struct SceneNames
{
    stringw sceneNode{u"SceneNode"};
    stringw properties{u"Properties"};
    stringw states{u"States"};
    stringw state{u"State"};
    stringw uses{u"Uses"};
    stringw atlasCollection{u"AtlasTextureCollection"};
    stringw type{u"Type"};
    stringw classOverride{u"ClassOverride"};
    stringw file{u"File"};
    stringw name{u"Name"};
    stringw nextState{u"NextState"};
    stringw value{u"Value"};
};

const SceneNames& names()
{
    static const SceneNames instance;
    return instance;
}

// Moves the reader to the end tag of its current element, past nested
// elements of the same name; not at all for an empty tag, at most to the end
// of the text.
void skipElement(XmlReader* reader)
{
    if (reader->isEmptyElement())
        return;
    const stringw name = reader->getNodeName();
    u32 nested = 0;
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        if (type == XmlNodeType::Element && !reader->isEmptyElement() && reader->getNodeName() == name) {
            ++nested;
        } else if (type == XmlNodeType::ElementEnd && reader->getNodeName() == name) {
            if (nested == 0)
                return;
            --nested;
        }
    }
}

// "SceneNode" elements being read inside one another, across "File"
// children; scene loading is single-threaded, so a plain global does.
u32 g_nodeNesting = 0;

class NodeNestingScope
{
public:
    NodeNestingScope() { ++g_nodeNesting; }
    ~NodeNestingScope() { --g_nodeNesting; }
    NodeNestingScope(const NodeNestingScope&) = delete;
    NodeNestingScope& operator=(const NodeNestingScope&) = delete;
};

// The resolved paths of the "File" children being loaded, outermost first.
// The guard sits here, where a "File" child is loaded, rather than in the
// content manager: it then holds for any loader, and only scene includes
// can close a loop.
array<stringw>& filesBeingLoaded()
{
    static array<stringw> paths;
    return paths;
}

// Enters a resolved path for the time of one "File" load; refuses (logs
// one line) a path that is being loaded already or one nesting too many.
class FileIncludeScope
{
public:
    explicit FileIncludeScope(const stringw& resolvedPath)
    {
        array<stringw>& paths = filesBeingLoaded();
        if (paths.linearSearch(resolvedPath) >= 0) {
            logLine(LogLevel::WRN, "Scene file includes itself: ", resolvedPath);
            return;
        }
        if (paths.size() >= kMaxNestedSceneFiles) {
            logLine(LogLevel::WRN, "Scene files nested too deeply: ", resolvedPath);
            return;
        }
        paths.push_back(resolvedPath);
        m_entered = true;
    }

    ~FileIncludeScope()
    {
        if (m_entered)
            filesBeingLoaded().erase(filesBeingLoaded().size() - 1);
    }

    FileIncludeScope(const FileIncludeScope&) = delete;
    FileIncludeScope& operator=(const FileIncludeScope&) = delete;

    bool isEntered() const { return m_entered; }

private:
    bool m_entered = false;
};

// The child named by the element's classes: "ClassOverride", then "Type",
// then "BaseNode"; null when the factory makes none of them.
BaseNode* createChild(XmlReader* reader, NodeFactory* factory, const ContentKey& key)
{
    if (!factory)
        return nullptr;
    const stringw& classOverride = reader->getAttributeValue(names().classOverride);
    if (!classOverride.empty()) {
        if (BaseNode* child = factory->createNode(classOverride, key))
            return child;
    }
    if (BaseNode* child = factory->createNode(reader->getAttributeValue(names().type), key))
        return child;
    return factory->createNode(BaseNode::getStaticClassName(), key);
}

} // namespace

IContentLoader* BaseNode::getContentLoader() const
{
    return qe::getContentLoader(getContentKey());
}

void BaseNode::loadFromXml(XmlReader* reader, NodeFactory* factory)
{
    const NodeNestingScope nesting;
    while (reader && reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        if (type == XmlNodeType::ElementEnd) {
            if (reader->getNodeName() == names().sceneNode)
                break;
            continue;
        }
        if (type != XmlNodeType::Element)
            continue;

        const stringw& element = reader->getNodeName();
        if (element == names().uses) {
            loadUses(reader);
        } else if (element == names().properties) {
            const auto set = makeRef<Properties>(getContentLoader());
            set->readFromXml(reader, true, names().properties);
            readProperties(*set);
        } else if (element == names().states) {
            readStates(reader);
        } else if (element == names().sceneNode) {
            const bool tooDeep = g_nodeNesting >= kMaxNestedSceneNodes;
            if (tooDeep)
                logLine(LogLevel::WRN, "Scene nodes nested too deeply: ", reader->getAttributeValue(names().type));
            // A "File" child's own content is not read: an explicit end tag
            // after it ends this node.
            const stringw& file = reader->getAttributeValue(names().file);
            if (!file.empty()) {
                if (!tooDeep)
                    loadFileChild(file);
                continue;
            }
            if (tooDeep) {
                skipElement(reader);
                continue;
            }
            // Nothing could be made: only the start tag is dropped, so the
            // element's content and end tag count as this node's own.
            BaseNode* child = createChild(reader, factory, ContentKey(getContentManager(), -1));
            if (!child)
                continue;
            addChild(child);
            child->loadFromXml(reader, factory);
            child->release();
        }
        // Other elements are passed over; their nested elements are read as
        // this node's.
    }
    onLoaded();
}

void BaseNode::loadFileChild(const stringw& path)
{
    IContentLoader* loader = getContentLoader();
    if (!loader)
        return;
    const FileIncludeScope include(loader->resolvePath(path));
    if (!include.isEntered())
        return;
    ReferenceCounted* loaded = loader->load(kContentType, path, true);
    if (!loaded)
        return;
    if (auto* child = dynamic_cast<BaseNode*>(loaded))
        addChild(child);
    loaded->release();
}

void BaseNode::loadUses(XmlReader* reader)
{
    if (!reader || reader->isEmptyElement())
        return;
    IContentLoader* loader = getContentLoader();
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        if (type == XmlNodeType::ElementEnd && reader->getNodeName() == names().uses)
            return;
        if (type != XmlNodeType::Element || reader->getNodeName() != names().atlasCollection || !loader)
            continue;
        // Loaded for the cache's sake; the cache keeps what it needs.
        if (ReferenceCounted* collection =
                loader->load(kAtlasCollectionType, reader->getAttributeValue(names().value), true))
            collection->release();
    }
}

void BaseNode::readStates(XmlReader* reader)
{
    removeAllStates();
    if (!reader || reader->isEmptyElement())
        return;
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        if (type == XmlNodeType::ElementEnd && reader->getNodeName() == names().states)
            return;
        if (type != XmlNodeType::Element)
            continue;
        const stringw& element = reader->getNodeName();
        if (element == names().properties) {
            // Deliberately still read: files may set DefaultState here rather
            // than in the node's "Properties". Nothing else in it is used.
            const auto set = makeRef<Properties>(getContentLoader());
            set->readFromXml(reader, true, names().properties);
            const string key("DefaultState");
            if (set->indexOf(key) >= 0)
                m_defaultState = propertyToNameId(set->get(key));
        } else if (element == names().state) {
            readState(reader);
        }
    }
}

void BaseNode::readState(XmlReader* reader)
{
    auto* state = new State(NameId(string(reader->getAttributeValue(names().name))));
    state->setNextState(NameId(string(reader->getAttributeValue(names().nextState))));
    // A state reads up to its end tag, which an empty tag does not have.
    if (!reader->isEmptyElement())
        state->loadFromXml(reader, m_sceneManager, this, getContentManager());
    addState(state);
    state->release();
}

void BaseNode::saveToXml(XmlWriter* writer)
{
    if (!writer || m_notInChildList || m_notSerialised)
        return;
    writer->writeElement(names().sceneNode.c_str(), false, names().type.c_str(), getTypeName().c_str());
    writer->writeLineBreak();

    {
        const auto set = makeRef<Properties>(getContentLoader());
        writeProperties(*set);
        if (set->getCount() > 0)
            set->writeToXml(writer, names().properties, true);
    }
    if (!m_states.empty())
        writeStates(writer);
    for (u32 i = 0; i < m_children.size(); ++i)
        m_children[i]->saveToXml(writer);

    writer->writeClosingTag(names().sceneNode.c_str());
    writer->writeLineBreak();
}

void BaseNode::writeStates(XmlWriter* writer)
{
    if (!writer)
        return;
    writer->writeElement(names().states.c_str(), false);
    writer->writeLineBreak();
    for (auto it = m_states.getIterator(); !it.atEnd(); ++it)
        it->value->saveToXml(writer, m_sceneManager, getContentManager());
    writer->writeClosingTag(names().states.c_str());
    writer->writeLineBreak();
}

} // namespace qe
