/*
 * Reads and writes a set of named emitters as XML and owns one reference to each. Loading walks
 * the reader node by node: the registry makes an emitter for each ParticleEmitter element, the
 * emitter reads itself, and it is registered with the content manager and kept under its name.
 * Elements of unknown type are skipped whole.
 */
#include "engine/nodes/particles/ParticleCollection.h"

#include "engine/core/system/EngineServices.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/nodes/particles/EmitterRegistry.h"
#include "engine/video/content/manager/CContentManager.h"

namespace qe {

namespace {

const stringw& collectionElement()
{
    static const stringw name(u"ParticleCollection");
    return name;
}

const stringw& emitterElement()
{
    static const stringw name(u"ParticleEmitter");
    return name;
}

// Reads past the current element's end tag, whatever it holds.
void skipElement(XmlReader* reader)
{
    // An empty element has no end tag, so there is nothing to read past.
    if (reader->isEmptyElement())
        return;
    // Depth counts open non-empty elements; from A in <A><B/><C></C></A>, B changes nothing, C
    // raises depth to 2, its end lowers it to 1, and A's end to 0.
    u32 depth = 1;
    while (depth > 0 && reader->read()) {
        if (reader->getNodeType() == XmlNodeType::Element && !reader->isEmptyElement())
            ++depth;
        else if (reader->getNodeType() == XmlNodeType::ElementEnd)
            --depth;
    }
}

} // namespace

ParticleCollection::ParticleCollection(const ContentKey& key) : IContent(key)
{
    setShareMode(ContentShareMode::Shared);
}

ParticleCollection::~ParticleCollection()
{
    clear();
}

void ParticleCollection::clear()
{
    // Each kept emitter holds the one reference addEmitter took, released here before the map is
    // emptied.
    for (auto it = m_emitters.getIterator(); !it.atEnd(); ++it)
        it->value->release();
    m_emitters.clear();
}

bool ParticleCollection::addEmitter(BaseEmitter* emitter)
{
    // insertUnique refuses a taken name, so no reference is taken for the rejected emitter.
    if (!emitter || !m_emitters.insertUnique(emitter->getName(), emitter).inserted)
        return false;
    emitter->addReference();
    return true;
}

BaseEmitter* ParticleCollection::findEmitter(const string& name) const
{
    BaseEmitter* const* found = m_emitters.findValue(name);
    return found ? *found : nullptr;
}

void ParticleCollection::loadFromXml(XmlReader* reader)
{
    clear();
    CContentManager* manager = getContentKey().getContentManager();
    if (!manager || !reader)
        return;
    static const stringw type(u"Type");
    const EmitterRegistry* registry = EngineServices::instance()->getEmitterRegistry();
    // Every emitter is made with this empty-named key; its own name is known only after it has
    // read itself.
    const ContentKey emitterKey(manager, stringw());
    while (reader->read()) {
        const XmlNodeType node = reader->getNodeType();
        if (node == XmlNodeType::ElementEnd && reader->getNodeName() == collectionElement())
            return;
        if (node != XmlNodeType::Element || reader->getNodeName() != emitterElement())
            continue;
        // adopt takes the creator's reference; addEmitter adds the collection's own, and the
        // RefPtr releases the creator's at the end of each pass.
        const RefPtr<BaseEmitter> emitter =
            RefPtr<BaseEmitter>::adopt(registry->create(reader->getAttributeValue(type), emitterKey));
        if (!emitter) {
            skipElement(reader);
            continue;
        }
        emitter->loadFromXml(reader);
        // An unnamed emitter cannot be registered or looked up, so it is not kept.
        if (emitter->getName().empty())
            continue;
        manager->add(ContentKey(manager, stringw(emitter->getName())), emitter.get());
        addEmitter(emitter.get());
    }
}

void ParticleCollection::saveToXml(XmlWriter* writer) const
{
    if (!writer)
        return;
    writer->writeElement(collectionElement().c_str());
    writer->writeLineBreak();
    for (auto it = m_emitters.getIterator(); !it.atEnd(); ++it)
        it->value->saveToXml(writer);
    writer->writeClosingTag(collectionElement().c_str());
    writer->writeLineBreak();
}

} // namespace qe
