// Arbitrary bytes read as a scene file: the root "SceneNode" made through the
// engine's node factory and read with BaseNode::loadFromXml, then written to
// a memory file. "File" children load the same bytes again (so that files
// include themselves). Reading what was written must give a tree of the same
// classes and shape, with the same states and animator kinds. Then the
// key-frame animators of the states play a few steps on a scheduler, so that
// the frames' jumps and values from the file are used. A template collection
// then copies each of its templates into a node of its own, which must come
// out with the template's shape. The tree is then switched in as a scene
// manager would and given a press and a key. Finally it is drawn through the
// null video driver and hit-tested, so that the standard nodes lay out and
// draw what the file set.

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/KeyCodes.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/nodes/StandardNodes.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/nodes/SceneFile.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/scene/states/Animator.h"
#include "engine/scene/states/State.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/driver/NullVideoDriver.h"
#include "engine/video/driver/QuadBatcher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void discardLog(const char*, qe::u32, void*)
{
}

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

// A content manager without files: every scene path is the fuzz input again,
// up to a few loads per input, and nothing else loads. Being a real manager,
// it also serves nodes that look things up in its cache.
class InputLoader : public qe::CContentManager
{
public:
    InputLoader(const qe::u8* data, std::size_t size)
        : qe::CContentManager(nullptr, nullptr, nullptr), m_data(data), m_size(size)
    {
    }

    qe::CContentManager* manager() { return this; }

    qe::IContent* load(qe::u32 type, const qe::stringw& path, bool) override
    {
        if (type != qe::BaseNode::kContentType || path.empty() || m_loads >= 4)
            return nullptr;
        ++m_loads;
        return readScene(m_data, m_size, manager());
    }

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

bool sameAnimators(const qe::State::AnimatorList& a, const qe::State::AnimatorList& b)
{
    if (a.size() != b.size())
        return false;
    for (qe::u32 i = 0; i < a.size(); ++i)
        if (a[i]->getTypeName() != b[i]->getTypeName())
            return false;
    return true;
}

bool sameStates(const qe::BaseNode& a, const qe::BaseNode& b)
{
    if (a.getStates().size() != b.getStates().size())
        return false;
    for (auto it = a.getStates().getIterator(); !it.atEnd(); ++it) {
        const qe::State* other = b.findState(it->key);
        if (!other || !sameAnimators(it->value->getAnimators(), other->getAnimators()) ||
            !sameAnimators(it->value->getStartAnimators(), other->getStartAnimators()) ||
            !sameAnimators(it->value->getEndAnimators(), other->getEndAnimators()))
            return false;
    }
    return true;
}

bool sameShape(const qe::BaseNode& a, const qe::BaseNode& b)
{
    if (a.getTypeName() != b.getTypeName() || a.getChildren().size() != b.getChildren().size() ||
        !sameStates(a, b))
        return false;
    for (qe::u32 i = 0; i < a.getChildren().size(); ++i)
        if (!sameShape(*a.getChildren()[i], *b.getChildren()[i]))
            return false;
    return true;
}

void playKeyFrames(qe::BaseNode& node)
{
    for (auto it = node.getStates().getIterator(); !it.atEnd(); ++it) {
        for (const qe::RefPtr<qe::Animator>& animator : it->value->getAnimators()) {
            if (!animator->isKindOf(qe::AnimatorType::KeyFrame))
                continue;
            qe::RefPtr<qe::Scheduler> scheduler = qe::makeRef<qe::Scheduler>();
            animator->apply(0.0f, true);
            animator->start(scheduler.get());
            for (qe::u32 step : {20u, 135u, 1000u})
                scheduler->update(step);
            animator->stop(true, false);
        }
    }
    for (qe::BaseNode* child : node.getChildren())
        playKeyFrames(*child);
}

void instantiateTemplates(qe::BaseNode& root)
{
    if (!root.isKindOf(qe::TemplateCollectionNode::kNodeTypeId))
        return;
    auto& collection = static_cast<qe::TemplateCollectionNode&>(root);
    for (qe::BaseNode* child : root.getChildren()) {
        const qe::NameId name = child->getName();
        qe::RefPtr<qe::BaseNode> target = qe::makeRef<qe::BaseNode>(qe::ContentKey(), nullptr, nullptr);
        // Every named child is indexed; the empty name leaves the target empty.
        if (!collection.instantiateTemplate(name, target.get()))
            std::abort();
        if (name.isEmpty())
            continue;
        // A copy leaves out the helpers a node makes for itself (a list's
        // element container).
        std::vector<const qe::BaseNode*> copied;
        for (const qe::BaseNode* part : collection.findTemplate(name)->getChildren())
            if (!part->isNotSaved())
                copied.push_back(part);
        if (copied.size() != target->getChildren().size() ||
            !sameStates(*collection.findTemplate(name), *target))
            std::abort();
        for (qe::u32 i = 0; i < copied.size(); ++i)
            if (!sameShape(*copied[i], *target->getChildren()[i]))
                std::abort();
    }
}

// What switching the tree in does, then a press and a key through it: tab
// scenes select the tab their file names and route the input to it.
void switchInAndPoke(qe::BaseNode& root)
{
    const qe::RefPtr<qe::SceneAttachedEvent> attached = qe::makeRef<qe::SceneAttachedEvent>(nullptr);
    root.dispatch(qe::EventRoute::Broadcast, attached.get());
    const qe::RefPtr<qe::MouseLeftDownEvent> press = qe::makeRef<qe::MouseLeftDownEvent>(5, 5, 0u);
    root.dispatch(qe::EventRoute::Broadcast, press.get());
    const qe::RefPtr<qe::KeyDownEvent> key = qe::makeRef<qe::KeyDownEvent>(u'a', qe::KeyCode::LetterA);
    root.dispatch(qe::EventRoute::Broadcast, key.get());
}

void drawAndHit(qe::BaseNode& root)
{
    qe::RenderQueue queue;
    root.collectRenderItems(queue);
    queue.sort();
    qe::RefPtr<qe::NullVideoDriver> driver = qe::makeRef<qe::NullVideoDriver>(qe::DeviceCreationParameters(), nullptr);
    driver->getQuadBatcher()->begin();
    for (const qe::RenderItem& item : queue)
        item.node->render(driver.get(), 0);
    driver->getQuadBatcher()->end();
    for (const qe::RenderItem& item : queue)
        item.node->hitTest(qe::vector2d(5.0f, 5.0f));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(qe::XmlReader::kMaxFileSize))
        return 0;
    qe::Logger::setOutput(&discardLog, nullptr);
    qe::registerStandardNodes(qe::getNodeFactory());

    const qe::RefPtr<InputLoader> loader = qe::makeRef<InputLoader>(data, size);
    qe::RefPtr<qe::BaseNode> first = qe::RefPtr<qe::BaseNode>::adopt(readScene(data, size, loader->manager()));
    if (!first)
        return 0;
    const std::vector<qe::u8> written = writeScene(*first);
    qe::RefPtr<qe::BaseNode> second =
        qe::RefPtr<qe::BaseNode>::adopt(readScene(written.data(), written.size(), nullptr));
    if (!second || !sameShape(*first, *second))
        std::abort();
    // Templates first: key frames may rename a template, and the collection
    // keeps the names it indexed when it loaded.
    instantiateTemplates(*first);
    playKeyFrames(*first);
    switchInAndPoke(*first);
    drawAndHit(*first);
    return 0;
}
