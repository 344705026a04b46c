// Arbitrary bytes read as a scene file: the root "SceneNode" made through the
// engine's node factory and read with BaseNode::loadFromXml, then written to
// a memory file. "File" children load the same bytes again (so that files
// include themselves), and "State" elements are read by a small state when
// the first byte is odd. Reading what was written must give a tree of the
// same classes and shape.

#include "engine/core/content/IContentLoader.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/nodes/SceneFile.h"
#include "engine/scene/states/State.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void discardLog(const char*, qe::u32, void*)
{
}

// Reads its element up to the end tag and writes back the animator kinds.
class FuzzState : public qe::State
{
public:
    explicit FuzzState(qe::NameId name) : State(name) {}

    void setNode(qe::BaseNode* node) override { m_node = node; }
    void start(qe::Scheduler*, qe::NameId) override {}
    void stop(bool) override {}
    State* clone(qe::BaseNode*, qe::SceneManager*) override { return new FuzzState(getName()); }

    void loadFromXml(qe::XmlReader* reader, qe::SceneManager*, qe::BaseNode*, qe::CContentManager*) override
    {
        while (reader->read()) {
            if (reader->getNodeType() == qe::XmlNodeType::ElementEnd && reader->getNodeName() == u"State")
                return;
            if (reader->getNodeType() == qe::XmlNodeType::Element && reader->getNodeName() == u"Animator")
                m_kinds.push_back(reader->getAttributeValue(qe::stringw(u"Type")));
        }
    }

    void saveToXml(qe::XmlWriter* writer, qe::SceneManager*, qe::CContentManager*) override
    {
        const qe::stringw name(getName().getName());
        writer->writeElement(u"State", false, u"Name", name.c_str());
        for (const qe::stringw& kind : m_kinds)
            writer->writeElement(u"Animator", true, u"Type", kind.c_str());
        writer->writeClosingTag(u"State");
    }

    static State* create(qe::NameId name) { return new FuzzState(name); }

private:
    std::vector<qe::stringw> m_kinds;
};

qe::RefPtr<qe::XmlReader> makeReader(const qe::u8* data, std::size_t size)
{
    // A block of exactly the input's size, so that reading past it is caught.
    qe::u8* block = new qe::u8[size ? size : 1];
    if (size)
        std::memcpy(block, data, size);
    qe::RefPtr<qe::BufferReadFile> file = qe::makeRef<qe::BufferReadFile>(block, static_cast<qe::s32>(size), qe::stringw(u"fuzz.qscn"), true);
    return qe::makeRef<qe::XmlReader>(file.get());
}

// The first "SceneNode" element read as a scene root, as the scene content
// processor does; null when there is none.
qe::BaseNode* readScene(const qe::u8* data, std::size_t size, qe::CContentManager* manager)
{
    qe::RefPtr<qe::XmlReader> reader = makeReader(data, size);
    while (reader->read()) {
        if (reader->getNodeType() != qe::XmlNodeType::Element || reader->getNodeName() != u"SceneNode")
            continue;
        qe::NodeFactory& factory = qe::getNodeFactory();
        const qe::ContentKey key(manager, -1);
        qe::BaseNode* root = factory.createNode(reader->getAttributeValue(qe::stringw(u"ClassOverride")), key);
        if (!root)
            root = factory.createNode(reader->getAttributeValue(qe::stringw(u"Type")), key);
        if (!root)
            root = factory.createNode(qe::BaseNode::getStaticClassName(), key);
        if (root)
            root->loadFromXml(reader.get(), &factory);
        return root;
    }
    return nullptr;
}

// Every scene path is the fuzz input again, up to a few loads per input.
class InputLoader : public qe::IContentLoader
{
public:
    InputLoader(const qe::u8* data, std::size_t size) : m_data(data), m_size(size) {}

    qe::CContentManager* manager() { return reinterpret_cast<qe::CContentManager*>(this); }
    static qe::IContentLoader* resolve(qe::CContentManager* manager)
    {
        return reinterpret_cast<InputLoader*>(manager);
    }

    qe::ReferenceCounted* load(qe::u32 type, const qe::stringw& path, bool) override
    {
        if (type != qe::BaseNode::kContentType || path.empty() || m_loads >= 4)
            return nullptr;
        ++m_loads;
        return readScene(m_data, m_size, manager());
    }

    qe::stringw resolvePath(const qe::stringw& path) const override { return path; }
    qe::stringw makeRelativePath(const qe::stringw& path) const override { return path; }

private:
    const qe::u8* m_data;
    std::size_t m_size;
    int m_loads = 0;
};

std::vector<qe::u8> writeScene(qe::BaseNode& root)
{
    qe::RefPtr<qe::MemoryFile> file =
        qe::makeRef<qe::MemoryFile>(qe::stringw(u"out.qscn"), 4096);
    {
        qe::RefPtr<qe::XmlWriter> writer = qe::makeRef<qe::XmlWriter>(file.get());
        writer->writeHeader();
        root.saveToXml(writer.get());
    }
    std::vector<qe::u8> bytes(static_cast<std::size_t>(file->getSize()));
    file->seek(0);
    if (!bytes.empty())
        file->read(bytes.data(), static_cast<qe::s32>(bytes.size()));
    return bytes;
}

bool sameShape(const qe::BaseNode& a, const qe::BaseNode& b)
{
    if (a.getTypeName() != b.getTypeName() || a.getChildren().size() != b.getChildren().size())
        return false;
    for (qe::u32 i = 0; i < a.getChildren().size(); ++i)
        if (!sameShape(*a.getChildren()[i], *b.getChildren()[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(qe::XmlReader::kMaxFileSize))
        return 0;
    qe::Logger::setOutput(&discardLog, nullptr);
    qe::setContentLoaderResolver(&InputLoader::resolve);
    qe::setStateCreator(size > 0 && (data[0] & 1) ? &FuzzState::create : nullptr);

    InputLoader loader(data, size);
    qe::RefPtr<qe::BaseNode> first = qe::RefPtr<qe::BaseNode>::adopt(readScene(data, size, loader.manager()));
    if (!first)
        return 0;
    const std::vector<qe::u8> written = writeScene(*first);
    qe::RefPtr<qe::BaseNode> second =
        qe::RefPtr<qe::BaseNode>::adopt(readScene(written.data(), written.size(), nullptr));
    if (!second || !sameShape(*first, *second))
        std::abort();
    return 0;
}
