// Arbitrary bytes as both stored profile files, read by the profile manager
// once without a key and once with the seeds' key, then saved. Whatever was
// read must save, and what was saved must read back intact with the same
// players and the same active one. The seeds are written by
// "qeprofile seeds tests/fuzz/corpus/profile_reader".

#include "engine/core/profiles/ProfileManager.h"
#include "engine/core/system/Logger.h"
#include "engine/scene/properties/Parameters.h"
#include "tools/qeprofile/MemoryDataFolders.h"
#include "tools/qeprofile/ProfileToolCommands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void discardLog(const char*, qe::u32, void*)
{
}

qe::RefPtr<qe::ProfileManager> loadedManager(qe::MemoryDataFolders& folders, const char* key)
{
    qe::RefPtr<qe::ProfileManager> profiles =
        qe::makeRef<qe::ProfileManager>(&folders, &qe::Parameters::makeProfileSet);
    profiles->setKey(qe::string(key));
    profiles->loadAll();
    return profiles;
}

qe::s32 activeIndex(const qe::ProfileManager& profiles)
{
    for (qe::u32 i = 0; i < profiles.getProfileCount(); ++i)
        if (profiles.getProfile(i) == profiles.getActiveProfile())
            return static_cast<qe::s32>(i);
    return -1;
}

void readAndSave(const std::string& bytes, const char* key)
{
    qe::RefPtr<qe::MemoryDataFolders> folders = qe::makeRef<qe::MemoryDataFolders>();
    // Both as the user's and as the all-users file.
    for (const qe::wchar* folder : {qe::MemoryDataFolders::kUserFolder, qe::MemoryDataFolders::kCommonFolder})
        folders->setFile(qe::stringw(folder) + u"/" + qe::ProfileManager::kFileName, bytes);
    qe::RefPtr<qe::ProfileManager> first = loadedManager(*folders, key);
    if (!first->saveUserProfiles() || !first->saveCommonProfile())
        std::abort();

    qe::RefPtr<qe::ProfileManager> second = loadedManager(*folders, key);
    if (!second->isIntact() || second->getProfileCount() != first->getProfileCount() ||
        activeIndex(*second) != activeIndex(*first))
        std::abort();
    for (qe::u32 i = 0; i < first->getProfileCount(); ++i)
        if (second->getProfile(i)->getName() != first->getProfile(i)->getName())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Profiles are small; the manager refuses huge files anyway.
    if (size > 1 << 20)
        return 0;
    qe::Logger::setOutput(&discardLog, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readAndSave(bytes, "");
    readAndSave(bytes, qe::kProfileSeedKey);
    return 0;
}
