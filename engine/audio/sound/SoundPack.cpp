/*
 * Builds a pack of cue templates from XML and hands them to a sound manager. The pack holds one
 * reference to each cue it made, and the manager takes its own when it registers one.
 */
#include "engine/audio/sound/SoundPack.h"

#include "engine/audio/sound/SoundManager.h"
#include "engine/core/xml/XmlReader.h"

namespace qe {

SoundPack::SoundPack(const ContentKey& key) : ISoundPack(key)
{
}

SoundPack::~SoundPack()
{
    // Only the pack's references are released; a registered cue stays alive through the manager's
    // reference.
    for (SoundCue* cue : m_cues)
        cue->release();
}

ISoundPack* SoundPack::create(const ContentKey& key)
{
    return new SoundPack(key);
}

void SoundPack::loadFromXml(XmlReader* reader)
{
    static const stringw packElement(u"SoundPack");
    static const stringw cueElement(u"SoundCue");
    static const stringw nameAttribute(u"Name");

    // Reading stops at the end of the SoundPack element or at the end of the input. The reference
    // each new cue starts with is the one the destructor releases.
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        if (type == XmlNodeType::ElementEnd && reader->getNodeName() == packElement)
            return;
        if (type != XmlNodeType::Element || reader->getNodeName() != cueElement)
            continue;
        SoundCue* cue = new SoundCue(NameId(string(reader->getAttributeValue(nameAttribute))));
        cue->loadFromXml(reader, getContentKey().getContentManager());
        m_cues.push_back(cue);
    }
}

void SoundPack::registerCues(SoundManager* manager) const
{
    // The result is ignored: a name already taken keeps its first cue, and the pack still holds
    // the one that was turned down.
    for (SoundCue* cue : m_cues)
        manager->registerCue(cue);
}

} // namespace qe
