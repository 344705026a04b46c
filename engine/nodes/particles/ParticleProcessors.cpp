/*
 * Loads and saves emitter and collection files through XML readers and writers from the file
 * system. While an object reads or writes itself, the content manager's directory is the file's
 * folder, so relative resource names resolve against it. registerParticleProcessors hands one of
 * each processor to the processors manager.
 */
#include "engine/nodes/particles/ParticleProcessors.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/nodes/particles/EmitterRegistry.h"
#include "engine/video/content/manager/CContentManager.h"
#include "engine/video/content/manager/CContentProcessorsManager.h"
#include "engine/video/content/manager/ContentDirectoryScope.h"

namespace qe {

namespace {

RefPtr<XmlReader> openReader(FileSystem* fileSystem, IInputFile* file)
{
    if (!fileSystem || !file)
        return RefPtr<XmlReader>();
    // adopt passes the new reader's creation reference to the RefPtr without adding another.
    return RefPtr<XmlReader>::adopt(fileSystem->createXmlReader(file));
}

// Writes content through a T's saveToXml, with resource names relative to
// the file's folder as loading reads them.
template <typename T>
bool saveAs(FileSystem* fileSystem, CContentManager* manager, IContent* content, IOutputFile* file)
{
    // The cast makes content of another class fail the save rather than be written as T.
    const auto* object = dynamic_cast<const T*>(content);
    if (!fileSystem || !object || !file)
        return false;
    const RefPtr<XmlWriter> writer = RefPtr<XmlWriter>::adopt(fileSystem->createXmlWriter(file));
    if (!writer)
        return false;
    writer->writeHeader();
    // The scope lasts to the end of the function, so it covers saveToXml.
    const ContentDirectoryScope directory(manager, file->getFileName());
    object->saveToXml(writer.get());
    return true;
}

} // namespace

ParticleEmitterProcessor::ParticleEmitterProcessor(FileSystem* fileSystem) : m_fileSystem(fileSystem)
{
}

ParticleEmitterProcessor::~ParticleEmitterProcessor() = default;

IContent* ParticleEmitterProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    const RefPtr<XmlReader> reader = openReader(m_fileSystem.get(), file);
    if (!reader)
        return nullptr;
    static const stringw element(u"ParticleEmitter");
    static const stringw type(u"Type");
    // Nodes before the first ParticleEmitter element are passed over, and only that first element
    // is read.
    while (reader->read()) {
        if (reader->getNodeType() != XmlNodeType::Element || reader->getNodeName() != element)
            continue;
        // Unlike collection loading, the emitter is made with the key the load was asked for.
        BaseEmitter* emitter =
            EngineServices::instance()->getEmitterRegistry()->create(reader->getAttributeValue(type), key);
        // An unregistered type ends the load with null instead of looking for a later element.
        if (!emitter)
            return nullptr;
        {
            // The directory scope ends right after reading, before the emitter is registered with
            // the manager.
            const ContentDirectoryScope directory(manager, file->getFileName());
            emitter->loadFromXml(reader.get());
        }
        // Registering under the emitter's own name also lets it be found by that name.
        if (manager && !emitter->getName().empty())
            manager->add(ContentKey(manager, stringw(emitter->getName())), emitter);
        // The caller receives the registry's creation reference.
        return emitter;
    }
    return nullptr;
}

bool ParticleEmitterProcessor::save(CContentManager* manager, IContent* content, IOutputFile* file, const void*)
{
    return saveAs<BaseEmitter>(m_fileSystem.get(), manager, content, file);
}

ParticleCollectionProcessor::ParticleCollectionProcessor(FileSystem* fileSystem) : m_fileSystem(fileSystem)
{
}

ParticleCollectionProcessor::~ParticleCollectionProcessor() = default;

IContent* ParticleCollectionProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    const RefPtr<XmlReader> reader = openReader(m_fileSystem.get(), file);
    if (!reader)
        return nullptr;
    // The RefPtr holds the only reference; detach hands it to the caller without releasing it.
    auto collection = makeRef<ParticleCollection>(key);
    collection->setName(file->getFileName());
    // The scope covers the collection's reading, including every emitter it makes.
    const ContentDirectoryScope directory(manager, file->getFileName());
    collection->loadFromXml(reader.get());
    return collection.detach();
}

bool ParticleCollectionProcessor::save(CContentManager* manager, IContent* content, IOutputFile* file, const void*)
{
    return saveAs<ParticleCollection>(m_fileSystem.get(), manager, content, file);
}

void registerParticleProcessors(CContentProcessorsManager& processors)
{
    // The temporary RefPtr is released at the end of the statement, so each processor lives on
    // only through the reference addProcessor keeps.
    processors.addProcessor(makeRef<ParticleEmitterProcessor>(processors.getFileSystem()).get());
    processors.addProcessor(makeRef<ParticleCollectionProcessor>(processors.getFileSystem()).get());
}

} // namespace qe
