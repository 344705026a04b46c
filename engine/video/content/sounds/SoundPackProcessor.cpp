/*
 * Reads sound packs from XML into a pack object made by makeSoundPack and leaves saving entirely
 * to the pack itself.
 */
#include "engine/video/content/sounds/SoundPackProcessor.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/video/content/manager/ContentDirectoryScope.h"

namespace qe {

SoundPackProcessor::SoundPackProcessor(FileSystem* fileSystem) : m_fileSystem(fileSystem)
{
}

SoundPackProcessor::~SoundPackProcessor() = default;

IContent* SoundPackProcessor::load(CContentManager* manager, IInputFile* file, const ContentKey& key)
{
    if (!m_fileSystem || !file)
        return nullptr;
    const RefPtr<XmlReader> reader = RefPtr<XmlReader>::adopt(m_fileSystem->createXmlReader(file));
    if (!reader)
        return nullptr;
    // Null here means no pack maker has been installed, or the maker gave nothing.
    ISoundPack* pack = makeSoundPack(key);
    if (!pack)
        return nullptr;
    // The directory is pushed only after the reader and the pack exist, so an early return leaves
    // the stack as it was.
    const ContentDirectoryScope directory(manager, file->getFileName());
    pack->loadFromXml(reader.get());
    return pack;
}

bool SoundPackProcessor::save(CContentManager*, IContent* content, IOutputFile* file, const void*)
{
    auto* pack = dynamic_cast<ISoundPack*>(content);
    // A non-pack object or a null file gives false without calling the pack's own save.
    return pack && file && pack->save(file);
}

} // namespace qe
