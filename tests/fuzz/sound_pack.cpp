// Arbitrary bytes read as a sound pack. Its sound files load as fake sounds
// (every other name fails to load), made by a fake driver whose streaming
// threshold the cues bend while they read. The threshold must be back when
// the pack is read; then the cues are registered, played, updated through
// their fades and track changes, stopped and removed group by group.

#include "engine/audio/sound/SoundManager.h"
#include "engine/audio/sound/SoundPack.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "tests/support/FakeSound.h"
#include "tests/support/InstalledContentLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void discardLog(const char*, qe::u32, void*)
{
}

// Sounds for names of even length; odd lengths fail to load.
class SoundLoader : public qe::IContentLoader
{
public:
    explicit SoundLoader(qe::test::FakeAudioDriver* driver) : m_driver(driver) {}

    qe::ReferenceCounted* load(qe::u32 type, const qe::stringw& path, bool) override
    {
        if (type != qe::ISound::kContentType || path.size() % 2 != 0)
            return nullptr;
        return m_driver->makeSound(qe::ContentKey(nullptr, path), path.size() * 1000u);
    }

    qe::stringw resolvePath(const qe::stringw& path) const override { return path; }
    qe::stringw makeRelativePath(const qe::stringw& path) const override { return path; }

private:
    qe::test::FakeAudioDriver* m_driver;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(qe::XmlReader::kMaxFileSize))
        return 0;
    qe::Logger::setOutput(&discardLog, nullptr);

    qe::RefPtr<qe::test::FakeAudioDriver> driver = qe::makeRef<qe::test::FakeAudioDriver>();
    driver->setStreamingThreshold(12345);
    qe::setCurrentAudioDriver(driver.get());
    SoundLoader loader(driver.get());
    qe::test::InstalledContentLoader installed(&loader);

    qe::u8* block = new qe::u8[size ? size : 1];
    if (size)
        std::memcpy(block, data, size);
    qe::RefPtr<qe::BufferReadFile> file =
        qe::makeRef<qe::BufferReadFile>(block, static_cast<qe::s32>(size), qe::stringw(u"Pack.xml"), true);
    qe::RefPtr<qe::XmlReader> reader = qe::makeRef<qe::XmlReader>(file.get());
    qe::RefPtr<qe::SoundPack> pack =
        qe::makeRef<qe::SoundPack>(qe::ContentKey(qe::test::InstalledContentLoader::manager(), -1));
    pack->loadFromXml(reader.get());
    if (driver->getStreamingThreshold() != 12345)
        std::abort();

    qe::RefPtr<qe::SoundManager> manager = qe::makeRef<qe::SoundManager>(driver.get());
    pack->registerCues(manager.get());
    for (qe::SoundCue* cue : pack->getCues()) {
        qe::SoundGroupSettings& settings = manager->getGroupSettings(cue->getGroupId());
        settings.maxPlaying = 2;
        settings.overflowPolicy = cue->getGroupId() & 3;
        manager->playCue(cue->getName(), false, static_cast<qe::s32>(cue->getTracks().size()) * 40);
    }
    qe::UpdateEvent update(60);
    for (int step = 0; step < 4; ++step) {
        // Every sounding track ends, so looping cues move on to another.
        for (qe::SoundCue* instance : manager->getPlaying())
            if (instance->getCurrentTrack() >= 0 && step % 2 == 1)
                static_cast<qe::test::FakeSound*>(
                    instance->getTracks()[static_cast<qe::u32>(instance->getCurrentTrack())])
                    ->state = qe::SoundState::Stopped;
        manager->onEvent(&update);
    }
    for (qe::SoundCue* cue : pack->getCues())
        manager->stopCue(cue->getName(), 100);
    manager->onEvent(&update);
    for (qe::SoundCue* cue : pack->getCues())
        manager->removeGroup(cue->getGroupId());
    if (!manager->getPlaying().empty())
        std::abort();

    qe::setCurrentAudioDriver(nullptr);
    return 0;
}
