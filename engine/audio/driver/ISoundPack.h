#pragma once

// A sound pack as content ('sndp'): a list of sound cues read from an XML
// file. The pack itself lives with the sound manager, above the content
// layer; the content layer makes packs through makeSoundPack, whose maker
// the device installs. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IContent.h"

namespace qe {

class IOutputFile;
class XmlReader;

class ISoundPack : public IContent
{
public:
    static constexpr u32 kContentType = makeContentType('s', 'n', 'd', 'p');

    // Packs are shared: every requester gets the cached pack.
    explicit ISoundPack(const ContentKey& key) : IContent(key) { setShareMode(ContentShareMode::Shared); }

    u32 getContentType() const override { return kContentType; }

    // Reads the cues from a reader that has not read the pack's root yet.
    // Their sound files load through the content manager of the pack's key.
    virtual void loadFromXml(XmlReader* reader) = 0;

    // Packs are data only and cannot be written back: always false, so that
    // a save never reports an empty file as success.
    virtual bool save(IOutputFile* file);
};

// Makes an empty pack holding one reference.
using SoundPackMaker = ISoundPack* (*)(const ContentKey& key);

// Installs maker (null: none) and returns the one it replaces.
SoundPackMaker setSoundPackMaker(SoundPackMaker maker);

// A new empty pack, or null when no maker is installed.
ISoundPack* makeSoundPack(const ContentKey& key);

} // namespace qe
