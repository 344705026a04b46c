/*
 * Loads and saves profile sets through the file system. A stored file is read whole into memory,
 * unscrambled and checked by ProfileScrambler, then parsed as XML. Saving builds the XML in memory
 * first and then hands it to the scrambler and the file system. The user file's reader walks the
 * elements in one pass and remembers which set's Parameters element comes next; the common file's
 * reader does the same with a flag. Every set comes from the factory with this manager as owner.
 * The destructor clears that owner on every set, because sets can outlive the manager.
 */
#include "engine/core/profiles/ProfileManager.h"

#include "engine/core/base/Assert.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"

namespace qe {

namespace {

// The profile XML is built in memory in chunks of this size.
constexpr s32 kContentChunkSize = 65536;

// The readers compare node names against these exactly, so renaming one stops existing files from
// loading.
constexpr const wchar* kProfilesElement = u"Profiles";
constexpr const wchar* kCommonElement = u"CommonProfile";
constexpr const wchar* kGlobalElement = u"GlobalProfile";
constexpr const wchar* kProfileElement = u"Profile";
constexpr const wchar* kParametersElement = u"Parameters";
constexpr const wchar* kNameAttribute = u"Name";
constexpr const wchar* kActiveAttribute = u"Active";
constexpr const wchar* kTrue = u"true";

// An empty folder gives an empty path, which readStoredFile and saveDocument treat as no file.
// Example: folder "saves" gives "saves/profile.dat".
stringw filePathIn(const stringw& folder)
{
    if (folder.empty())
        return stringw();
    return folder + u"/" + ProfileManager::kFileName;
}

// One set as an element of its own: name and active are the attributes of a
// player's element.
void writeSetElement(XmlWriter& writer, const wchar* element, const IProfileSet& set, const wchar* name = nullptr,
                     bool active = false)
{
    // The attribute names are null when absent: a fixed set gets no attributes, a player gets
    // Name, and Active="true" is written only for the active player.
    writer.writeElement(element, false, name ? kNameAttribute : nullptr, name, active ? kActiveAttribute : nullptr,
                        active ? kTrue : nullptr);
    writer.writeLineBreak();
    set.writeToXml(&writer);
    writer.writeClosingTag(element);
    writer.writeLineBreak();
}

} // namespace

ProfileManager::ProfileManager(FileSystem* fileSystem, ProfileSetFactory makeSet)
    : m_fileSystem(fileSystem), m_makeSet(makeSet)
{
    QE_ASSERT(makeSet);
    // m_makeSet is already set by the initializer list, so these calls can use it. Each set starts
    // with this manager as its owner.
    m_commonDefaults = this->makeSet();
    m_profileDefaults = this->makeSet();
    m_global = this->makeSet();
    m_common = this->makeSet();
}

ProfileManager::~ProfileManager()
{
    // Sets can still be held elsewhere; clearing the owner keeps them from pointing at a destroyed
    // manager.
    for (IProfileSet* set : {m_commonDefaults.get(), m_profileDefaults.get(), m_global.get(), m_common.get()})
        set->setOwner(nullptr);
    for (const RefPtr<IProfileSet>& profile : m_profiles)
        profile->setOwner(nullptr);
}

RefPtr<IProfileSet> ProfileManager::makeSet()
{
    // adopt takes over the one reference the factory returns without adding another, so the RefPtr
    // is its only holder.
    return RefPtr<IProfileSet>::adopt(m_makeSet(this));
}

IProfileSet* ProfileManager::getProfile(u32 index) const
{
    return index < m_profiles.size() ? m_profiles[index].get() : nullptr;
}

IProfileSet* ProfileManager::findProfile(const stringw& name) const
{
    // Returns the first match. addProfile keeps names unique, so there is at most one.
    for (const RefPtr<IProfileSet>& profile : m_profiles)
        if (profile->getName() == name)
            return profile.get();
    return nullptr;
}

bool ProfileManager::addProfile(const stringw& name)
{
    // This check also runs while loading, so a later player with the same name in the file is
    // skipped.
    if (findProfile(name))
        return false;
    RefPtr<IProfileSet> profile = makeSet();
    profile->setName(name);
    // The new player starts with a copy of every profile default.
    profile->addMissing(*m_profileDefaults);
    m_profiles.push_back(profile);
    return true;
}

void ProfileManager::removeProfile(u32 index)
{
    if (index >= m_profiles.size())
        return;
    // The erased RefPtr need not be the last reference, so the owner is cleared by hand first.
    m_profiles[index]->setOwner(nullptr);
    m_profiles.erase(index);
    // Erasing shifts the later players, and the active one may have been the one removed; clearing
    // m_active always leaves no stale pointer.
    m_active = nullptr;
}

bool ProfileManager::setActiveProfile(u32 index)
{
    if (index >= m_profiles.size())
        return false;
    m_active = m_profiles[index].get();
    return true;
}

bool ProfileManager::loadAll()
{
    // Reset before reading, so that only failures from this load clear it.
    m_intact = true;
    loadUserProfiles();
    loadCommonProfile();
    // Runs after loading, so values read from the file win and only missing entries come from the
    // defaults.
    m_common->addMissing(*m_commonDefaults);
    return true;
}

bool ProfileManager::loadUserProfiles()
{
    // true: a user file that fails its check is retried as plain XML.
    RefPtr<XmlReader> reader = openDocument(getUserProfilePath(), true);
    if (!reader)
        return false;
    readUserDocument(*reader);
    return true;
}

bool ProfileManager::loadCommonProfile()
{
    // false: no plain retry for the all-users file.
    RefPtr<XmlReader> reader = openDocument(getCommonProfilePath(), false);
    if (!reader)
        return false;
    // True between the start of a non-empty GlobalProfile and its first Parameters element. A
    // Parameters element outside it, or a second one inside it, is ignored.
    bool pending = false;
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        const stringw& name = reader->getNodeName();
        // Stops at the end of Profiles, so anything after it is not read.
        if (type == XmlNodeType::ElementEnd && name == kProfilesElement)
            break;
        if (type == XmlNodeType::ElementEnd && name == kGlobalElement)
            pending = false;
        if (type != XmlNodeType::Element)
            continue;
        if (name == kGlobalElement) {
            // An empty GlobalProfile element holds no Parameters, so nothing is waited for.
            pending = !reader->isEmptyElement();
        } else if (name == kParametersElement && pending) {
            // readFromXml leaves the reader on the end of Parameters, so the loop goes on after
            // it.
            m_global->readFromXml(reader.get());
            pending = false;
        }
    }
    return true;
}

void ProfileManager::readUserDocument(XmlReader& reader)
{
    // The set whose "Parameters" element is to come: only the first one
    // inside a set's element is read.
    IProfileSet* pending = nullptr;
    while (reader.read()) {
        const XmlNodeType type = reader.getNodeType();
        const stringw& name = reader.getNodeName();
        if (type == XmlNodeType::ElementEnd) {
            if (name == kProfilesElement)
                break;
            if (name == kCommonElement || name == kProfileElement)
                pending = nullptr;
            continue;
        }
        if (type != XmlNodeType::Element)
            continue;
        if (name == kCommonElement) {
            pending = reader.isEmptyElement() ? nullptr : m_common.get();
        } else if (name == kProfileElement) {
            pending = nullptr;
            // Names are written as C strings, which a character 0 would end.
            const stringw& attribute = reader.getAttributeValue(stringw(kNameAttribute));
            const stringw player = attribute.subString(0, attribute.findFirst(u'\0'));
            // Only the exact text "true" marks a player as active.
            const bool active = reader.getAttributeValue(stringw(kActiveAttribute)) == kTrue;
            // For a skipped player pending stays null, so its Parameters element is ignored.
            if (player.empty() || !addProfile(player))
                continue;
            // When several players are marked active, the last one read wins.
            if (active)
                m_active = m_profiles.getLast().get();
            if (!reader.isEmptyElement())
                pending = m_profiles.getLast().get();
        } else if (name == kParametersElement && pending) {
            pending->readFromXml(&reader);
            // Reading replaced the defaults the player started with.
            if (pending != m_common.get())
                pending->addMissing(*m_profileDefaults);
            pending = nullptr;
        }
    }
}

bool ProfileManager::save(IProfileSet* set)
{
    if (!set)
        return false;
    if (set == m_global.get())
        return saveCommonProfile();
    // The two default sets belong to neither file and end up at false. Saving a single player
    // rewrites the common settings and every player.
    if (set == m_common.get() || m_profiles.linearSearch(RefPtr<IProfileSet>(set)) >= 0)
        return saveUserProfiles();
    return false;
}

bool ProfileManager::saveUserProfiles()
{
    return saveDocument(getUserProfilePath(), [this](XmlWriter& writer) {
        writeSetElement(writer, kCommonElement, *m_common);
        for (const RefPtr<IProfileSet>& profile : m_profiles)
            writeSetElement(writer, kProfileElement, *profile, profile->getName().c_str(), profile.get() == m_active);
    });
}

bool ProfileManager::saveCommonProfile()
{
    return saveDocument(getCommonProfilePath(),
                        [this](XmlWriter& writer) { writeSetElement(writer, kGlobalElement, *m_global); });
}

bool ProfileManager::saveDocument(const stringw& path, const std::function<void(XmlWriter&)>& writeSets)
{
    if (path.empty())
        return false;
    // The whole document is built in memory, so nothing reaches the disk until it is complete.
    RefPtr<MemoryFile> content = makeRef<MemoryFile>(stringw(kFileName), kContentChunkSize);
    {
        // The inner block ends the writer before writeStoredFile reads content back.
        RefPtr<XmlWriter> writer = RefPtr<XmlWriter>::adopt(m_fileSystem->createXmlWriter(content.get()));
        if (!writer)
            return false;
        writer->writeHeader();
        writer->writeElement(kProfilesElement);
        writer->writeLineBreak();
        writeSets(*writer);
        writer->writeClosingTag(kProfilesElement);
        writer->writeLineBreak();
    }
    return writeStoredFile(*content, path);
}

stringw ProfileManager::getUserProfilePath() const
{
    // A null file system gives empty paths, which keep readStoredFile and saveDocument from using
    // it.
    return m_fileSystem ? filePathIn(m_fileSystem->getUserDataFolder()) : stringw();
}

stringw ProfileManager::getCommonProfilePath() const
{
    return m_fileSystem ? filePathIn(m_fileSystem->getCommonDataFolder()) : stringw();
}

RefPtr<MemoryFile> ProfileManager::readStoredFile(const stringw& path, bool asIs, ProfileCheck& check) const
{
    // Set first, so that every early return reports Unchecked.
    check = ProfileCheck::Unchecked;
    if (path.empty())
        return nullptr;
    IInputFile* stored = m_fileSystem->createReadFile(path);
    if (!stored)
        return nullptr;
    RefPtr<MemoryFile> content = makeRef<MemoryFile>(stringw(kFileName), kContentChunkSize);
    // With asIs the bytes are copied without unscrambling or any check.
    check = m_scrambler.read(stored, content.get(), asIs);
    // createReadFile hands over a reference, and it is dropped here by hand because stored is a
    // plain pointer.
    stored->release();
    // Rewound so that the XML reader starts at the first byte.
    content->seek(0);
    return content;
}

RefPtr<XmlReader> ProfileManager::openDocument(const stringw& path, bool retryAsIs)
{
    ProfileCheck check;
    RefPtr<MemoryFile> content = readStoredFile(path, false, check);
    if (!content)
        return nullptr;
    if (check == ProfileCheck::Failed) {
        m_intact = false;
        if (retryAsIs)
            content = readStoredFile(path, true, check);
        // Out of the way of the next save, and kept for support.
        m_fileSystem->replaceFile(path, path + kDamagedSuffix);
        // The retry ran before the move, so its content is already in memory.
        if (!content)
            return nullptr;
    }
    return RefPtr<XmlReader>::adopt(m_fileSystem->createXmlReader(content.get()));
}

bool ProfileManager::writeStoredFile(MemoryFile& content, const stringw& path)
{
    const RefPtr<MemoryFile> stored = makeRef<MemoryFile>(stringw(kFileName), kContentChunkSize);
    content.seek(0);
    // Short-circuit: when scrambling fails, the file system is not asked to write at all.
    return m_scrambler.write(&content, stored.get()) && m_fileSystem->writeWholeFile(path, *stored);
}

} // namespace qe
