/*
 * Tests the profile tool against files the engine itself writes. savedUserFile builds a profile
 * set through ProfileManager and saves it into a scratch folder. The tests then unscramble,
 * rescramble and verify that file with the tool, running it in process through run so every call
 * gets the same default key. Damaged, wrongly keyed, short and missing files must fail with an
 * error line. The seeds command must write a fixed set of small files whose verification results
 * are known.
 */
#include "tools/qeprofile/ProfileToolCommands.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/profiles/ProfileManager.h"
#include "engine/scene/properties/Parameters.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace qe {
namespace {

namespace fs = std::filesystem;

// The key the tool uses when no --key is given. savedUserFile is handed it too, so the default-key
// row matches.
const char* const kDefaultKey = "default-key-0016";

ProfileToolStatus run(const std::vector<std::string>& arguments, ProfileToolReport& report)
{
    return runProfileTool(arguments, kDefaultKey, report);
}

// The user's profile file as the engine saves it with key: two players, the
// second active.
std::string savedUserFile(const fs::path& folder, const char* key)
{
    RefPtr<FileSystem> files = makeRef<FileSystem>(nullptr);
    // Saves go to the user data folder, so profile.dat lands in the scratch folder.
    files->setUserDataFolder(test::toStringw(folder));
    RefPtr<ProfileManager> profiles = makeRef<ProfileManager>(files.get(), &Parameters::makeProfileSet);
    profiles->setKey(string(key));
    // One common value, no global values and one value for Bob are what verify counts later.
    Parameters::of(profiles->getCommonProfile())->setInt(string("MusicVolume"), 70);
    profiles->addProfile(stringw(u"Ann"));
    profiles->addProfile(stringw(u"Bob"));
    Parameters::of(profiles->getProfile(1))->setInt(string("Level"), 4);
    // Bob, at index 1, is the player verify marks active.
    profiles->setActiveProfile(1);
    EXPECT_TRUE(profiles->saveUserProfiles());
    return test::readDiskFile(folder / "profile.dat");
}

TEST(ProfileToolCommands, UnscramblesAndScramblesWhatTheEngineStores)
{
    test::ScratchFolder folder;
    const std::string dir = folder.path().string();
    const struct
    {
        const char* name;
        const char* key;
        std::vector<std::string> keyOption;
    } rows[] = {
        {"the default key", kDefaultKey, {}},
        {"a key given", "other", {"--key", "other"}},
        {"no key", "", {"--key", ""}},
    };
    // Each row saves profile.dat again into the same folder with its own key, overwriting the
    // previous row's files.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string stored = savedUserFile(folder.path(), row.key);
        // Appends the row's key option after the positional arguments. The default-key row passes
        // none, so the tool falls back to kDefaultKey.
        auto with = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.end(), row.keyOption.begin(), row.keyOption.end());
            return arguments;
        };
        ProfileToolReport report;
        ASSERT_EQ(run(with({"unscramble", dir + "/profile.dat", dir + "/profile.xml"}), report),
                  ProfileToolStatus::Done)
            << report.err;
        const std::string xml = test::readDiskFile(folder.path() / "profile.xml");
        // With a key set, the stored file is four bytes longer than its unscrambled XML; with an
        // empty key, the two are the same size.
        EXPECT_EQ(xml.size() + (*row.key ? 4 : 0), stored.size());
        ASSERT_EQ(run(with({"scramble", dir + "/profile.xml", dir + "/again.dat"}), report), ProfileToolStatus::Done)
            << report.err;
        // Scrambling the unscrambled XML must give back the engine's bytes exactly.
        EXPECT_EQ(test::readDiskFile(folder.path() / "again.dat"), stored);

        ProfileToolReport verify;
        ASSERT_EQ(run(with({"verify", dir + "/again.dat"}), verify), ProfileToolStatus::Done) << verify.err;
        // Verify reports a check value only when a key is set. The counts follow savedUserFile:
        // MusicVolume in the common settings and Level for Bob.
        EXPECT_EQ(verify.out, std::string(*row.key ? "check value: matches\n" : "check value: none (no key)\n") +
                                  "common settings: 1 values\n"
                                  "global settings: 0 values\n"
                                  "players: 2\n"
                                  "  Ann: 0 values\n"
                                  "  Bob (active): 1 values\n");
    }
}

TEST(ProfileToolCommands, ReportsDamageAndKeepsWhatItRead)
{
    test::ScratchFolder folder;
    const std::string dir = folder.path().string();
    const std::string stored = savedUserFile(folder.path(), kDefaultKey);
    std::string damaged = stored;
    // Flipping one low bit of byte 10 changes one stored byte without changing the length.
    damaged[10] ^= 0x01;
    test::writeDiskFile(folder.path() / "damaged.dat", damaged);
    test::writeDiskFile(folder.path() / "short.dat", "abc");

    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
    } rows[] = {
        {"a changed byte", {"verify", dir + "/damaged.dat"}},
        {"another key", {"verify", dir + "/profile.dat", "--key", "wrong"}},
        {"three bytes", {"verify", dir + "/short.dat"}},
        {"a missing file", {"verify", dir + "/absent.dat"}},
        {"unscrambling a changed byte", {"unscramble", dir + "/damaged.dat", dir + "/damaged.xml"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProfileToolReport report;
        EXPECT_EQ(run(row.arguments, report), ProfileToolStatus::Failed);
        // The message only has to contain "error: " somewhere in err.
        EXPECT_NE(report.err.find("error: "), std::string::npos) << report.err;
    }
    // The unscrambled bytes are there for support, one of them wrong.
    const std::string partly = test::readDiskFile(folder.path() / "damaged.xml");
    // The damaged output still has the keyed length, stored size less 4, as the good output does.
    ASSERT_EQ(partly.size(), stored.size() - 4);
    ProfileToolReport report;
    ASSERT_EQ(run({"unscramble", dir + "/profile.dat", dir + "/good.xml"}, report), ProfileToolStatus::Done);
    const std::string good = test::readDiskFile(folder.path() / "good.xml");
    u32 differences = 0;
    // The byte-by-byte comparison relies on both outputs coming from keyed files of the same
    // length.
    for (std::size_t i = 0; i < good.size(); ++i)
        differences += good[i] != partly[i];
    // A one-byte change in the scrambled file stays a one-byte change after unscrambling.
    EXPECT_EQ(differences, 1u);
}

TEST(ProfileToolCommands, RefusesBadArguments)
{
    // Each row is malformed: missing paths, an extra path, --key without a value or given twice,
    // an unknown option, or seeds with no folder.
    const std::vector<std::string> rows[] = {
        {},
        {"shuffle", "a"},
        {"scramble", "a"},
        {"unscramble", "a", "b", "c"},
        {"verify"},
        {"verify", "a", "--key"},
        {"verify", "a", "--key", "x", "--key", "y"},
        {"verify", "a", "--plain"},
        {"seeds"},
    };
    for (const auto& row : rows) {
        // Rows are labelled by command and argument count, since several share a command.
        SCOPED_TRACE(row.empty() ? std::string("nothing") : row[0] + " with " + std::to_string(row.size() - 1));
        ProfileToolReport report;
        EXPECT_EQ(run(row, report), ProfileToolStatus::Usage);
        EXPECT_FALSE(report.err.empty());
    }
}

TEST(ProfileToolCommands, SeedsAreSmallAndMostlyIntact)
{
    test::ScratchFolder folder;
    ProfileToolReport report;
    ASSERT_EQ(run({"seeds", (folder.path() / "seeds").string()}, report), ProfileToolStatus::Done) << report.err;
    // Which seeds pass verification with the seed key, or without a key.
    const std::map<std::string, std::string> keys = {
        {"user-plain.dat", ""},
        {"common-plain.dat", ""},
        {"odd-plain.dat", ""},
        {"user-keyed.dat", kProfileSeedKey},
        {"common-keyed.dat", kProfileSeedKey},
        {"two-blocks-keyed.dat", kProfileSeedKey},
    };
    // Counts every file written, so an unlisted extra seed shows up in the total.
    u32 count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() / "seeds")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++count;
        // Each seed must stay under 8192 bytes.
        EXPECT_LT(entry.file_size(), 8192u);
        ProfileToolReport verify;
        const auto key = keys.find(name);
        const ProfileToolStatus status =
            run({"verify", entry.path().string(), "--key", key == keys.end() ? kProfileSeedKey : key->second}, verify);
        EXPECT_EQ(status, key == keys.end() ? ProfileToolStatus::Failed : ProfileToolStatus::Done) << verify.err;
    }
    // Six listed seeds plus exactly one that fails verification.
    EXPECT_EQ(count, keys.size() + 1);
    // The long seed spans two scrambling blocks.
    EXPECT_GT(fs::file_size(folder.path() / "seeds" / "two-blocks-keyed.dat"), 4100u);
}

} // namespace
} // namespace qe
