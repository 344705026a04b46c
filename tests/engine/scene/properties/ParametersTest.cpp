/*
 * Tests Parameters sets. A new set has no name or owner. A set owned by a ProfileManager saves
 * through it to files in a scratch folder. A second manager over the same folders loads the saved
 * values back, typed values intact, with profile defaults filled in for absent names. A set also
 * writes and reads itself as one XML element.
 */
#include "engine/scene/properties/Parameters.h"

#include "engine/core/io/FileSystem.h"
#include "engine/core/profiles/ProfileManager.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qe {
namespace {

TEST(Parameters, StartsEmptyWithoutName)
{
    Parameters set;
    EXPECT_TRUE(set.getName().empty());
    EXPECT_EQ(set.getOwner(), nullptr);
    EXPECT_EQ(set.getCount(), 0u);
    EXPECT_EQ(set.getContentLoader(), nullptr);
    set.setName(stringw(u"Player"));
    EXPECT_EQ(set.getName(), stringw(u"Player"));
}

// A profile manager of parameter sets over data folders in a scratch folder.
class ProfileFiles
{
public:
    // The user data folder is the scratch root, and the common data folder is a "common" subfolder
    // created here.
    ProfileFiles() : m_fileSystem(makeRef<FileSystem>(nullptr))
    {
        m_fileSystem->setUserDataFolder(test::toStringw(m_scratch.path()));
        m_fileSystem->setCommonDataFolder(test::toStringw(m_scratch.path() / "common"));
        std::filesystem::create_directory(m_scratch.path() / "common");
    }

    // Each call makes a new manager over the same folders, so a second manager reads what the
    // first one saved.
    RefPtr<ProfileManager> manager()
    {
        RefPtr<ProfileManager> made = makeRef<ProfileManager>(m_fileSystem.get(), &Parameters::makeProfileSet);
        made->setKey(string("parameters-test"));
        return made;
    }

private:
    test::ScratchFolder m_scratch;
    RefPtr<FileSystem> m_fileSystem;
};

TEST(Parameters, SaveHasTheProfileManagerWriteItsFile)
{
    Parameters orphan;
    // A set with no owning manager has nowhere to save, so save fails.
    EXPECT_FALSE(orphan.save());

    ProfileFiles files;
    RefPtr<ProfileManager> profiles = files.manager();
    Parameters* global = Parameters::of(profiles->getGlobalProfile());
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->getOwner(), profiles.get());
    global->setInt(string("VideoDriver"), 3);
    EXPECT_TRUE(global->save());
    // Defaults are kept in memory only.
    EXPECT_FALSE(Parameters::of(profiles->getProfileDefaults())->save());

    RefPtr<ProfileManager> loaded = files.manager();
    // A new manager reads the saved global set back from the common profile.
    EXPECT_TRUE(loaded->loadCommonProfile());
    EXPECT_EQ(Parameters::of(loaded->getGlobalProfile())->getInt(string("VideoDriver")), 3);
    EXPECT_EQ(Parameters::of(nullptr), nullptr);
}

TEST(Parameters, PlayersKeepTypedValuesAndTakeMissingDefaults)
{
    ProfileFiles files;
    {
        RefPtr<ProfileManager> profiles = files.manager();
        // A non-ASCII profile name, checked again after reloading.
        ASSERT_TRUE(profiles->addProfile(stringw(u"\u00c5sa")));
        Parameters* player = Parameters::of(profiles->getProfile(0));
        player->setBool(string("FullScreen"), false);
        player->setFloat(string("Gamma"), 1.25f);
        player->setStringW(string("Greeting"), stringw(u"H\u00e9 <&> \u4f60"));
        player->setStringWArray(string("Medals"), array<stringw>{stringw(u"gold"), stringw(u"silver")});
        // The profile is made active before saving, so the reloaded manager finds it as its active
        // profile.
        ASSERT_TRUE(profiles->setActiveProfile(0));
        ASSERT_TRUE(player->save());
    }
    RefPtr<ProfileManager> profiles = files.manager();
    Parameters* defaults = Parameters::of(profiles->getProfileDefaults());
    // The defaults are set before loadAll, so values absent from the saved file can be filled from
    // them.
    defaults->setBool(string("FullScreen"), true);
    defaults->setInt(string("LevelIndex"), -1);
    EXPECT_TRUE(profiles->loadAll());
    EXPECT_TRUE(profiles->isIntact());
    Parameters* player = Parameters::of(profiles->getActiveProfile());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getName(), stringw(u"\u00c5sa"));
    // The saved false wins over the default true.
    EXPECT_FALSE(player->getBool(string("FullScreen"), true));
    EXPECT_FLOAT_EQ(player->getFloat(string("Gamma")), 1.25f);
    EXPECT_EQ(player->getStringW(string("Greeting")), stringw(u"H\u00e9 <&> \u4f60"));
    EXPECT_EQ(player->getStringWArray(string("Medals")), (array<stringw>{stringw(u"gold"), stringw(u"silver")}));
    EXPECT_EQ(player->getInt(string("LevelIndex")), -1);
    // Five names: four saved values plus LevelIndex taken from the defaults.
    EXPECT_EQ(player->getCount(), 5u);
}

TEST(Parameters, XmlIsAParametersElement)
{
    Parameters set;
    set.setInt(string("Volume"), 80);
    set.setBool(string("Fullscreen"), true);
    test::XmlOutput output;
    EXPECT_TRUE(set.writeToXml(&output.writer()));
    const std::string xml = output.text();
    EXPECT_EQ(xml, "<Parameters>\r\n"
                   "\t<int Name=\"Volume\" Value=\"80\" />\r\n"
                   "\t<bool Name=\"Fullscreen\" Value=\"true\" />\r\n"
                   "</Parameters>\r\n");

    // The reader stands on the element; its name is not checked.
    Parameters back;
    back.setInt(string("old"), 1);
    RefPtr<XmlReader> reader = test::readerOnFirstElement(xml);
    // Reading replaces the set's contents, so the old entry is gone and only the two read values
    // remain.
    EXPECT_TRUE(back.readFromXml(reader.get()));
    EXPECT_EQ(back.getCount(), 2u);
    EXPECT_EQ(back.getInt(string("Volume")), 80);
    EXPECT_TRUE(back.getBool(string("Fullscreen")));

    // A null reader or writer makes the call fail.
    EXPECT_FALSE(back.readFromXml(nullptr));
    EXPECT_FALSE(back.writeToXml(nullptr));
}

} // namespace
} // namespace qe
