/*
 * Tests the profile manager against real files in a scratch folder that holds a user and a common
 * data folder. Each manager made by the fixture shares one file system and builds its sets with
 * FakeProfileSet::make, whose name/value maps the tests seed and compare directly. Saved state
 * passes between managers only through disk: one manager saves, and a fresh manager with the same
 * key loads what it wrote. The fixture's file system can intercept replaceFile, so a test can halt
 * a save after the temporary file is written but before it replaces the old one. Damaged files are
 * expected to move to a ".bad" name and to clear isIntact.
 */
#include "engine/core/profiles/ProfileManager.h"

#include "engine/core/io/FileSystem.h"
#include "tests/support/FakeProfileSet.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qe {
namespace {

namespace fs = std::filesystem;
using test::FakeProfileSet;
using Values = std::map<std::string, std::string>;

// Sixteen-character default key; some tests also pass "" for no key and "k" for a one-byte key.
const char* const kKey = "0123456789abcdef";

// Returns the map held by a set that the manager built through FakeProfileSet::make. Tests write
// settings into it before a save and compare it after a load.
Values& values(IProfileSet* set)
{
    return FakeProfileSet::of(set).values;
}

// Collects player names in index order, narrowed to UTF-8 so they compare with plain string
// vectors.
std::vector<std::string> names(const ProfileManager& manager)
{
    std::vector<std::string> result;
    for (u32 i = 0; i < manager.getProfileCount(); ++i)
        result.push_back(test::narrowUtf8(manager.getProfile(i)->getName()));
    return result;
}

// A file system that can stop a save just before the new file replaces the
// old one, as a crash would.
class StoppableFileSystem : public FileSystem
{
public:
    // Starts with no data folders; the fixture sets both folders afterwards.
    StoppableFileSystem() : FileSystem(nullptr) {}

    // Asks the hook first. When the hook returns true, the replace reports failure and the target
    // file is left as it was; otherwise the real replace runs.
    bool replaceFile(const stringw& source, const stringw& target) override
    {
        if (beforeReplace && beforeReplace(source, target))
            return false;
        return FileSystem::replaceFile(source, target);
    }

    // Returns true to stop the save there.
    std::function<bool(const stringw& source, const stringw& target)> beforeReplace;
};

// Files in a scratch folder with a user and an all-users data folder.
class ProfileManagerTest : public testing::Test
{
protected:
    // The folders must exist before a save, because a save into a missing folder fails (see
    // MissingFilesAndFoldersLeaveTheSetsAsTheyAre).
    ProfileManagerTest() : m_fileSystem(makeRef<StoppableFileSystem>())
    {
        fs::create_directory(userFolder());
        fs::create_directory(commonFolder());
        m_fileSystem->setUserDataFolder(test::toStringw(userFolder()));
        m_fileSystem->setCommonDataFolder(test::toStringw(commonFolder()));
    }

    // Every call makes a new manager on the fixture's shared file system, so managers made in one
    // test see each other's files. The key must be the same for the manager that saves and the one
    // that loads.
    RefPtr<ProfileManager> manager(const char* key = kKey)
    {
        RefPtr<ProfileManager> made = makeRef<ProfileManager>(m_fileSystem.get(), &FakeProfileSet::make);
        made->setKey(string(key));
        return made;
    }

    // Two players, Bob active, and a value in each set.
    RefPtr<ProfileManager> savedProfiles(const char* key = kKey)
    {
        // Common settings are stored in the user file and global settings in the common file. That
        // is why both saves are needed here for a full round trip.
        RefPtr<ProfileManager> saver = manager(key);
        values(saver->getCommonProfile())["Music"] = "50";
        values(saver->getGlobalProfile())["Driver"] = "2";
        EXPECT_TRUE(saver->addProfile(stringw(u"Ann")));
        EXPECT_TRUE(saver->addProfile(stringw(u"Bob")));
        values(saver->getProfile(0))["Level"] = "3";
        values(saver->getProfile(1))["Level"] = "7";
        // Index 1 is Bob, the second player added.
        EXPECT_TRUE(saver->setActiveProfile(1));
        EXPECT_TRUE(saver->saveUserProfiles());
        EXPECT_TRUE(saver->saveCommonProfile());
        return saver;
    }

    fs::path userFolder() const { return m_scratch.path() / "user"; }
    fs::path commonFolder() const { return m_scratch.path() / "common"; }
    fs::path userFile() const { return userFolder() / "profile.dat"; }
    fs::path commonFile() const { return commonFolder() / "profile.dat"; }

    test::ScratchFolder m_scratch;
    RefPtr<StoppableFileSystem> m_fileSystem;
};

TEST_F(ProfileManagerTest, StartsWithEmptySetsAndNoPlayers)
{
    RefPtr<ProfileManager> profiles = manager("");
    EXPECT_TRUE(profiles->getKey().empty());
    EXPECT_TRUE(profiles->isIntact());
    EXPECT_EQ(profiles->getProfileCount(), 0u);
    EXPECT_EQ(profiles->getActiveProfile(), nullptr);
    // An index past the end gives null rather than failing.
    EXPECT_EQ(profiles->getProfile(0), nullptr);
    for (IProfileSet* set : {profiles->getCommonDefaults(), profiles->getProfileDefaults(),
                             profiles->getGlobalProfile(), profiles->getCommonProfile()}) {
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(values(set).empty());
        // Every set the manager creates points back to it as owner until it is detached.
        EXPECT_EQ(set->getOwner(), profiles.get());
    }
    // Both files are named profile.dat and differ only by folder.
    EXPECT_EQ(profiles->getUserProfilePath(), test::toStringw(userFolder()) + u"/profile.dat");
    EXPECT_EQ(profiles->getCommonProfilePath(), test::toStringw(commonFolder()) + u"/profile.dat");
}

TEST_F(ProfileManagerTest, BothFilesRoundTripWithAndWithoutKey)
{
    // All keys reuse the same folders; each savedProfiles call overwrites the files, so every pass
    // loads only what it just saved.
    for (const char* key : {"", "k", kKey}) {
        SCOPED_TRACE(std::string("key \"") + key + "\"");
        savedProfiles(key);
        RefPtr<ProfileManager> loaded = manager(key);
        EXPECT_TRUE(loaded->loadAll());
        EXPECT_TRUE(loaded->isIntact());
        EXPECT_EQ(names(*loaded), (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_EQ(loaded->getActiveProfile(), loaded->getProfile(1));
        EXPECT_EQ(values(loaded->getProfile(0)), (Values{{"Level", "3"}}));
        EXPECT_EQ(values(loaded->getProfile(1)), (Values{{"Level", "7"}}));
        EXPECT_EQ(values(loaded->getCommonProfile()), (Values{{"Music", "50"}}));
        EXPECT_EQ(values(loaded->getGlobalProfile()), (Values{{"Driver", "2"}}));
        // A successful save leaves no temporary file behind.
        EXPECT_FALSE(fs::exists(userFolder() / "profile.dat.tmp"));
    }
}

TEST_F(ProfileManagerTest, WithoutKeyTheFilesAreTheXmlItself)
{
    savedProfiles("");
    // The expected text is CR LF XML with tab indents. The common profile comes before the
    // players, and only the active player carries Active="true".
    EXPECT_EQ(test::utf16LeToUtf8(test::readDiskFile(userFile())), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
                                                                   "<Profiles>\r\n"
                                                                   "\t<CommonProfile>\r\n"
                                                                   "\t\t<Parameters>\r\n"
                                                                   "\t\t\t<Entry Name=\"Music\" Value=\"50\" />\r\n"
                                                                   "\t\t</Parameters>\r\n"
                                                                   "\t</CommonProfile>\r\n"
                                                                   "\t<Profile Name=\"Ann\">\r\n"
                                                                   "\t\t<Parameters>\r\n"
                                                                   "\t\t\t<Entry Name=\"Level\" Value=\"3\" />\r\n"
                                                                   "\t\t</Parameters>\r\n"
                                                                   "\t</Profile>\r\n"
                                                                   "\t<Profile Name=\"Bob\" Active=\"true\">\r\n"
                                                                   "\t\t<Parameters>\r\n"
                                                                   "\t\t\t<Entry Name=\"Level\" Value=\"7\" />\r\n"
                                                                   "\t\t</Parameters>\r\n"
                                                                   "\t</Profile>\r\n"
                                                                   "</Profiles>\r\n");
    // The common file holds only the global profile.
    EXPECT_EQ(test::utf16LeToUtf8(test::readDiskFile(commonFile())), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
                                                                     "<Profiles>\r\n"
                                                                     "\t<GlobalProfile>\r\n"
                                                                     "\t\t<Parameters>\r\n"
                                                                     "\t\t\t<Entry Name=\"Driver\" Value=\"2\" />\r\n"
                                                                     "\t\t</Parameters>\r\n"
                                                                     "\t</GlobalProfile>\r\n"
                                                                     "</Profiles>\r\n");
}

TEST_F(ProfileManagerTest, DefaultsFillGapsAndNeverOverwrite)
{
    {
        // Saved with no defaults, so the file holds exactly Volume=10 for Ann and Music=5 in the
        // common settings.
        RefPtr<ProfileManager> saver = manager();
        ASSERT_TRUE(saver->addProfile(stringw(u"Ann")));
        values(saver->getProfile(0))["Volume"] = "10";
        values(saver->getCommonProfile())["Music"] = "5";
        ASSERT_TRUE(saver->saveUserProfiles());
    }
    RefPtr<ProfileManager> profiles = manager();
    // Defaults are set before loadAll. Loaded values win and missing keys come from the defaults:
    // Volume stays 10, Language=en is added, and likewise Music stays 5 and Driver=2 is added.
    values(profiles->getProfileDefaults()) = {{"Volume", "80"}, {"Language", "en"}};
    values(profiles->getCommonDefaults()) = {{"Music", "100"}, {"Driver", "2"}};
    EXPECT_TRUE(profiles->loadAll());
    EXPECT_EQ(values(profiles->getProfile(0)), (Values{{"Volume", "10"}, {"Language", "en"}}));
    EXPECT_EQ(values(profiles->getCommonProfile()), (Values{{"Music", "5"}, {"Driver", "2"}}));

    // A new player starts with the defaults and is not made active.
    EXPECT_TRUE(profiles->addProfile(stringw(u"Cid")));
    // A new player starts as a copy of the profile defaults.
    EXPECT_EQ(values(profiles->findProfile(stringw(u"Cid"))), (Values{{"Volume", "80"}, {"Language", "en"}}));
    EXPECT_EQ(profiles->getActiveProfile(), nullptr);
    // A duplicate name is refused and the count stays at two.
    EXPECT_FALSE(profiles->addProfile(stringw(u"Ann")));
    EXPECT_EQ(profiles->getProfileCount(), 2u);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(profiles->findProfile(stringw(u"ann")), nullptr);
}

TEST_F(ProfileManagerTest, DuplicateAndNamelessPlayersAreSkipped)
{
    // Names are saved up to a character 0 and so read that way too, or
    // "Ann" + 0 + "2" would come back from the next save as a second "Ann".
    using namespace std::string_literals;
    // Hand-written UTF-8 with LF endings, not the saved format. Expected reading: the first Ann is
    // kept with Pick=first. The nameless player, the second Ann and "Ann\0002", which reads as
    // "Ann", are skipped. "Fay\0" reads as Fay. Dan's Active="yes" does not count as active. Eve,
    // outside the root element, is ignored. The s suffix keeps the embedded zero bytes in the
    // string.
    test::writeDiskFile(userFile(), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                                    "<Profiles>\n"
                                    " <Profile Name=\"Ann\"><Parameters><Entry Name=\"Pick\" Value=\"first\"/>"
                                    "</Parameters></Profile>\n"
                                    " <Profile><Parameters><Entry Name=\"Pick\" Value=\"nameless\"/>"
                                    "</Parameters></Profile>\n"
                                    " <Profile Name=\"Cid\" Active=\"true\"/>\n"
                                    " <Profile Name=\"Ann\" Active=\"true\"><Parameters>"
                                    "<Entry Name=\"Pick\" Value=\"second\"/></Parameters></Profile>\n"
                                    " <Profile Name=\"Bob\" Active=\"true\"><Parameters/></Profile>\n"
                                    " <Profile Name=\"Dan\" Active=\"yes\"/>\n"
                                    " <Profile Name=\"Ann\0002\"/>\n"
                                    " <Profile Name=\"Fay\000\"/>\n"
                                    "</Profiles>\n"
                                    "<Profile Name=\"Eve\"/>\n"s);
    // Empty key, so the file is read as plain XML with no check value.
    RefPtr<ProfileManager> profiles = manager("");
    EXPECT_TRUE(profiles->loadUserProfiles());
    EXPECT_EQ(names(*profiles), (std::vector<std::string>{"Ann", "Cid", "Bob", "Dan", "Fay"}));
    EXPECT_EQ(values(profiles->getProfile(0)), (Values{{"Pick", "first"}}));
    // The last player marked active wins; a skipped duplicate does not count.
    EXPECT_EQ(profiles->getActiveProfile(), profiles->getProfile(2));
}

TEST_F(ProfileManagerTest, RemovingAPlayerLeavesNoneActive)
{
    const struct
    {
        const char* name;
        u32 active;
        u32 removed;
        std::vector<std::string> left;
    } rows[] = {
        {"the active one", 1, 1, {"Ann", "Cid"}},
        {"another one", 2, 0, {"Bob", "Cid"}},
        {"out of range", 1, 3, {"Ann", "Bob", "Cid"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RefPtr<ProfileManager> profiles = manager();
        for (const char16_t* name : {u"Ann", u"Bob", u"Cid"})
            profiles->addProfile(stringw(name));
        ASSERT_TRUE(profiles->setActiveProfile(row.active));
        // Keeps its own reference so the set can be inspected after the manager drops it; the
        // reference is null in the out-of-range row.
        RefPtr<IProfileSet> removed(profiles->getProfile(row.removed));
        profiles->removeProfile(row.removed);
        EXPECT_EQ(names(*profiles), row.left);
        // Removing any player clears the active one, even another player: in the second row Cid is
        // active, Ann is removed, and no one stays active.
        if (removed) {
            EXPECT_EQ(profiles->getActiveProfile(), nullptr);
            EXPECT_EQ(removed->getOwner(), nullptr);
            // A detached set has no owner, so the manager will not save it.
            EXPECT_FALSE(profiles->save(removed.get()));
        } else {
            // An out-of-range removal changes nothing, including the active player.
            EXPECT_EQ(profiles->getActiveProfile(), profiles->getProfile(row.active));
        }
    }
    RefPtr<ProfileManager> profiles = manager();
    // With no players there is nothing to activate.
    EXPECT_FALSE(profiles->setActiveProfile(0));
}

TEST_F(ProfileManagerTest, SavingASetWritesTheFileThatHoldsIt)
{
    RefPtr<ProfileManager> profiles = manager();
    profiles->addProfile(stringw(u"Ann"));
    const struct
    {
        const char* name;
        IProfileSet* set;
        bool userFile;
        bool commonFile;
    } rows[] = {
        {"common settings", profiles->getCommonProfile(), true, false},
        {"a player", profiles->getProfile(0), true, false},
        {"global settings", profiles->getGlobalProfile(), false, true},
        {"common defaults", profiles->getCommonDefaults(), false, false},
        {"profile defaults", profiles->getProfileDefaults(), false, false},
        {"none", nullptr, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both files are removed before each row, so the checks show only what that one save
        // wrote.
        fs::remove(userFile());
        fs::remove(commonFile());
        // save reports success only when the set belongs to a file. Defaults and null belong to
        // none.
        EXPECT_EQ(profiles->save(row.set), row.userFile || row.commonFile);
        EXPECT_EQ(fs::exists(userFile()), row.userFile);
        EXPECT_EQ(fs::exists(commonFile()), row.commonFile);
    }
    // The final row wrote nothing and no temporary file is left, so the user folder ends empty.
    EXPECT_TRUE(fs::is_empty(userFolder()));
}

TEST_F(ProfileManagerTest, DamagedFilesAreKeptAsideAndReported)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path& user, const fs::path& common)> damage;
        bool userDamaged;
        bool commonDamaged;
        std::vector<std::string> players;
    } rows[] = {
        {"both intact", [](const fs::path&, const fs::path&) {}, false, false, {"Ann", "Bob"}},
        {"user file changed",
         [](const fs::path& user, const fs::path&) {
             std::string bytes = test::readDiskFile(user);
             // Flips one bit of one stored byte in the user file; with a key, the loader must
             // reject the whole file.
             bytes[60] ^= 0x20;
             test::writeDiskFile(user, bytes);
         },
         true,
         false,
         {}},
        {"common file changed",
         [](const fs::path&, const fs::path& common) {
             std::string bytes = test::readDiskFile(common);
             // Flips the lowest bit of the last byte, which with a key lies in the check value
             // after the content.
             bytes[bytes.size() - 1] ^= 1;
             test::writeDiskFile(common, bytes);
         },
         false,
         true,
         {"Ann", "Bob"}},
        {"user file of three bytes",
         [](const fs::path& user, const fs::path&) { test::writeDiskFile(user, "abc"); },
         true,
         false,
         {}},
        {"user file empty",
         [](const fs::path& user, const fs::path&) { test::writeDiskFile(user, ""); },
         true,
         false,
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The .bad files of the previous row are removed first, since savedProfiles does not touch
        // them.
        for (const fs::path& file : {userFile(), commonFile()})
            fs::remove(fs::path(file).concat(".bad"));
        savedProfiles();
        row.damage(userFile(), commonFile());
        const std::string damagedUser = test::readDiskFile(userFile());
        const std::string damagedCommon = test::readDiskFile(commonFile());

        RefPtr<ProfileManager> profiles = manager();
        // loadAll still succeeds when a file is damaged; the damage shows only in isIntact, in the
        // missing players and in the files that were moved.
        EXPECT_TRUE(profiles->loadAll());
        EXPECT_EQ(profiles->isIntact(), !row.userDamaged && !row.commonDamaged);
        EXPECT_EQ(names(*profiles), row.players);
        // A damaged file leaves its name free, and its exact bytes are found under ".bad"; a
        // missing file reads as empty here.
        EXPECT_EQ(fs::exists(userFile()), !row.userDamaged);
        EXPECT_EQ(fs::exists(commonFile()), !row.commonDamaged);
        EXPECT_EQ(test::readDiskFile(fs::path(userFile()).concat(".bad")), row.userDamaged ? damagedUser : "");
        EXPECT_EQ(test::readDiskFile(fs::path(commonFile()).concat(".bad")), row.commonDamaged ? damagedCommon : "");

        // Saving afterwards writes fresh files and leaves the damaged ones.
        EXPECT_TRUE(profiles->saveUserProfiles());
        EXPECT_TRUE(profiles->saveCommonProfile());
        // Fresh saves do not overwrite the kept damaged copy.
        EXPECT_EQ(test::readDiskFile(fs::path(userFile()).concat(".bad")), row.userDamaged ? damagedUser : "");
        RefPtr<ProfileManager> again = manager();
        again->loadAll();
        EXPECT_TRUE(again->isIntact());
    }
}

// A file saved with no key and loaded with kKey still yields its players, but it counts as damaged
// and is moved to ".bad".
TEST_F(ProfileManagerTest, AFileStoredWithoutKeyIsStillReadButReported)
{
    savedProfiles("");
    RefPtr<ProfileManager> profiles = manager();
    EXPECT_TRUE(profiles->loadUserProfiles());
    EXPECT_FALSE(profiles->isIntact());
    EXPECT_EQ(names(*profiles), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_TRUE(fs::exists(fs::path(userFile()).concat(".bad")));
}

TEST_F(ProfileManagerTest, ASaveStoppedBeforeTheReplaceLeavesTheOldFile)
{
    savedProfiles();
    RefPtr<ProfileManager> profiles = manager();
    ASSERT_TRUE(profiles->loadAll());
    profiles->addProfile(stringw(u"Cid"));
    values(profiles->getProfile(0))["Level"] = "4";

    bool stopped = false;
    // Runs inside the save, after the temporary file is written. A second manager loads from disk
    // at that moment and must find the old data: Ann and Bob, with Ann at Level 3.
    m_fileSystem->beforeReplace = [&](const stringw& source, const stringw& target) {
        // The temporary file is the target name plus ".tmp".
        EXPECT_EQ(source, target + u".tmp");
        EXPECT_TRUE(fs::exists(fs::path(userFolder() / "profile.dat.tmp")));
        // The process stops here: what a later start finds is the old file.
        RefPtr<ProfileManager> survivor = manager();
        EXPECT_TRUE(survivor->loadAll());
        EXPECT_TRUE(survivor->isIntact());
        EXPECT_EQ(names(*survivor), (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_EQ(values(survivor->getProfile(0)), (Values{{"Level", "3"}}));
        stopped = true;
        return true;
    };
    // A refused replace makes the save report failure.
    EXPECT_FALSE(profiles->saveUserProfiles());
    EXPECT_TRUE(stopped);
    m_fileSystem->beforeReplace = nullptr;
    // The failed save removes its temporary file.
    EXPECT_FALSE(fs::exists(fs::path(userFolder() / "profile.dat.tmp")));

    // A file left over by a stop does not get in the way.
    test::writeDiskFile(userFolder() / "profile.dat.tmp", "half a file");
    // The stale temporary file is overwritten, and the save goes through.
    EXPECT_TRUE(profiles->saveUserProfiles());
    RefPtr<ProfileManager> loaded = manager();
    loaded->loadAll();
    EXPECT_EQ(names(*loaded), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(values(loaded->getProfile(0)), (Values{{"Level", "4"}}));
}

TEST_F(ProfileManagerTest, MissingFilesAndFoldersLeaveTheSetsAsTheyAre)
{
    RefPtr<ProfileManager> profiles = manager();
    values(profiles->getCommonDefaults())["Music"] = "100";
    // With no files, each single load returns false. loadAll still returns true and the sets stay
    // intact, with the common defaults already filling the common profile.
    EXPECT_FALSE(profiles->loadUserProfiles());
    EXPECT_FALSE(profiles->loadCommonProfile());
    EXPECT_TRUE(profiles->loadAll());
    EXPECT_TRUE(profiles->isIntact());
    EXPECT_EQ(values(profiles->getCommonProfile()), (Values{{"Music", "100"}}));

    // A folder that is gone: nothing can be written.
    fs::remove(userFolder());
    EXPECT_FALSE(profiles->saveUserProfiles());

    // A file system without data folders: no paths at all, rather than a
    // file at the root.
    test::ScratchFolder working(true);
    RefPtr<ProfileManager> homeless =
        makeRef<ProfileManager>(makeRef<FileSystem>(nullptr).get(), &FakeProfileSet::make);
    EXPECT_TRUE(homeless->getUserProfilePath().empty());
    EXPECT_TRUE(homeless->getCommonProfilePath().empty());
    EXPECT_FALSE(homeless->loadUserProfiles());
    EXPECT_FALSE(homeless->saveUserProfiles());
    EXPECT_FALSE(homeless->saveCommonProfile());
    // Nothing was written into the working folder either.
    EXPECT_TRUE(fs::is_empty(working.path()));
}

TEST_F(ProfileManagerTest, SetsOutlivingTheManagerLoseTheirOwner)
{
    RefPtr<IProfileSet> common;
    RefPtr<IProfileSet> player;
    {
        RefPtr<ProfileManager> profiles = manager();
        profiles->addProfile(stringw(u"Ann"));
        // assign takes a reference of the test's own, so the sets outlive the manager at the end
        // of the block.
        common.assign(profiles->getCommonProfile());
        player.assign(profiles->getProfile(0));
    }
    // Destroying the manager clears the owner of every set still held elsewhere.
    EXPECT_EQ(common->getOwner(), nullptr);
    EXPECT_EQ(player->getOwner(), nullptr);
}

} // namespace
} // namespace qe
