#pragma once

// Holds the game's settings and its players. Two "profile.dat" files store
// them: the one in the user data folder has the common settings and a set
// per player, the one in the shared data folder has the global settings.
// Both are XML in the stored form ProfileScrambler describes.
//
// Saving writes the new file beside the old one and then replaces it, so a
// save that stops half-way leaves the old file as it was. A stored file that
// fails its check is moved aside (kDamagedSuffix) before a save can overwrite
// it, and isIntact turns false so that the game can tell the player. The
// device owns the manager; main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/profiles/IProfileSet.h"
#include "engine/core/profiles/ProfileScrambler.h"
#include "engine/core/text/String.h"

#include <functional>

namespace qe {

class FileSystem;
class MemoryFile;
class XmlReader;
class XmlWriter;

class ProfileManager : public ReferenceCounted
{
public:
    static constexpr const wchar* kFileName = u"profile.dat";
    // A damaged file, kept for support.
    static constexpr const wchar* kDamagedSuffix = u".bad";

    // fileSystem (referenced) gives the data folders and the files; makeSet,
    // which must not be null, makes every set. The four fixed sets start
    // empty, the key empty, no players, intact.
    ProfileManager(FileSystem* fileSystem, ProfileSetFactory makeSet);
    // Sets still held elsewhere lose their owner.
    ~ProfileManager() override;
    ProfileManager(const ProfileManager&) = delete;
    ProfileManager& operator=(const ProfileManager&) = delete;

    // The scrambling key of both files; empty stores plain XML. The game
    // sets its own before loading.
    void setKey(const string& key) { m_scrambler.setKey(key); }
    const string& getKey() const { return m_scrambler.getKey(); }

    // Players, in file order. Borrowed; null out of range or when absent.
    u32 getProfileCount() const { return m_profiles.size(); }
    IProfileSet* getProfile(u32 index) const;
    // Exact comparison of the names.
    IProfileSet* findProfile(const stringw& name) const;

    // Appends a player with the profile defaults; false when the name is
    // taken. The new player is not made active.
    bool addProfile(const stringw& name);

    // Drops the player at index and leaves no player active, whichever was.
    // Nothing out of range.
    void removeProfile(u32 index);

    // False out of range.
    bool setActiveProfile(u32 index);
    // Null when no player is active.
    IProfileSet* getActiveProfile() const { return m_active; }

    // The fixed sets. The game fills the defaults; the common defaults go
    // into the common settings on loadAll, the profile defaults into every
    // player added or loaded.
    IProfileSet* getCommonDefaults() const { return m_commonDefaults.get(); }
    IProfileSet* getProfileDefaults() const { return m_profileDefaults.get(); }
    IProfileSet* getGlobalProfile() const { return m_global.get(); }
    IProfileSet* getCommonProfile() const { return m_common.get(); }

    // False once a scrambled file read since the last loadAll failed its
    // check (that file is then kept aside).
    bool isIntact() const { return m_intact; }

    // Both files, then the common defaults into the common settings; always
    // true. Starts intact afresh.
    bool loadAll();
    // The user's file: the common settings and the players (those whose
    // names are empty or taken are skipped). A file that fails its check is
    // read once more as plain XML, for files stored without a key. False
    // when there is no such file or folder.
    bool loadUserProfiles();
    // The all-users file: the global settings. False when there is no such
    // file or folder.
    bool loadCommonProfile();

    // Writes the file that holds set: the user's for the common settings and
    // the players, the all-users one for the global settings. False for any
    // other set, and when writing fails (the old file then stays).
    bool save(IProfileSet* set);
    bool saveUserProfiles();
    bool saveCommonProfile();

    // Where the files live; empty when the file system has no such folder.
    stringw getUserProfilePath() const;
    stringw getCommonProfilePath() const;

private:
    RefPtr<IProfileSet> makeSet();

    // The content of the stored file at path, or null when it cannot be
    // opened; check tells what reading found.
    RefPtr<MemoryFile> readStoredFile(const stringw& path, bool asIs, ProfileCheck& check) const;
    // The XML of path, or null. A failed check clears intact and moves the
    // file aside; retryAsIs reads its bytes once more as they are first.
    RefPtr<XmlReader> openDocument(const stringw& path, bool retryAsIs);
    void readUserDocument(XmlReader& reader);

    // Writes the document of the file at path: "Profiles" around what
    // writeSets writes. False when path is empty or writing fails.
    bool saveDocument(const stringw& path, const std::function<void(XmlWriter&)>& writeSets);
    // Writes content (from its start) to path in stored form, by way of a
    // file beside it; false, with path untouched, on any failure.
    bool writeStoredFile(MemoryFile& content, const stringw& path);

    RefPtr<FileSystem> m_fileSystem;
    ProfileSetFactory m_makeSet;
    ProfileScrambler m_scrambler;
    RefPtr<IProfileSet> m_commonDefaults;
    RefPtr<IProfileSet> m_profileDefaults;
    RefPtr<IProfileSet> m_global;
    RefPtr<IProfileSet> m_common;
    array<RefPtr<IProfileSet>> m_profiles;
    IProfileSet* m_active = nullptr;
    bool m_intact = true;
};

} // namespace qe
