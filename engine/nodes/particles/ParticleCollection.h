#pragma once

// A particle collection file ('prtc'): named emitters read from one XML
// file. Loading registers each named emitter with the content manager as
// 'pemt' content under its name, which is how particle systems find them.
// The first emitter of a name keeps it, in the collection and in the
// manager alike. Shared: every requester gets the one cached collection.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/IContent.h"
#include "engine/core/text/String.h"
#include "engine/nodes/particles/BaseEmitter.h"

namespace qe {

class XmlReader;
class XmlWriter;

class ParticleCollection : public IContent
{
public:
    static constexpr u32 kContentType = makeContentType('p', 'r', 't', 'c');

    explicit ParticleCollection(const ContentKey& key);
    ~ParticleCollection() override;

    u32 getContentType() const override { return kContentType; }

    // Drops every emitter, then, when the key has a content manager, reads
    // the "ParticleEmitter" elements up to the end of "ParticleCollection".
    // Emitters of a type the registry does not make are passed over with
    // their element.
    void loadFromXml(XmlReader* reader);
    // The "ParticleCollection" element with every emitter in name order.
    void saveToXml(XmlWriter* writer) const;

    void clear();

    // Keeps emitter (taking a reference) under its name unless the name is
    // taken; answers whether it did.
    bool addEmitter(BaseEmitter* emitter);

    // The emitter named name, or null; no reference is added.
    BaseEmitter* findEmitter(const string& name) const;
    const map<string, BaseEmitter*>& getEmitters() const { return m_emitters; }

    const stringw& getName() const { return m_name; }
    void setName(const stringw& name) { m_name = name; }

private:
    stringw m_name;
    map<string, BaseEmitter*> m_emitters; // one reference each
};

} // namespace qe
