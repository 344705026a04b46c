/*
 * Checks the folder archive: a loader that takes names without an extension and mounts only
 * folders that exist, an archive that opens names relative to that folder and refuses any name
 * that could reach outside it, and mounting through FileSystem. Each test starts from the files
 * the fixture writes, mounts "assets" and compares contents, reported paths and the working folder
 * before and after.
 */
#include "engine/core/archive/FolderArchive.h"

#include "engine/core/archive/FolderArchiveLoader.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/FileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"


#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qe {
namespace {

using ArchivePtr = RefPtr<IMountedArchive>;
using FilePtr = RefPtr<IInputFile>;
using test::readAll;
using test::writeDiskFile;

// Each test works in a scratch working folder holding "assets" and a file
// beside it that no name given to the folder archive may reach.
class FolderArchiveTest : public testing::Test
{
protected:
    // The paths are relative, so every file lands in the scratch folder. "secret.txt" lies beside
    // "assets" and is the target of the escape tests; "plainfile" is a file where a folder name is
    // expected.
    FolderArchiveTest() : m_folder(true)
    {
        writeDiskFile("assets/scenes/menus/Main.qscn", "main menu");
        writeDiskFile("assets/top.txt", "top");
        writeDiskFile("assets/a..b.txt", "dots");
        writeDiskFile("secret.txt", "outside");
        writeDiskFile("plainfile", "not a folder");
    }

    // adopt takes over the reference createFromName hands back, so the archive is released when
    // the pointer goes; a refused name gives an empty pointer.
    ArchivePtr mountAssets()
    {
        FolderArchiveLoader loader;
        return ArchivePtr::adopt(loader.createFromName(u"assets", nullptr));
    }

    test::ScratchFolder m_folder;
};

TEST_F(FolderArchiveTest, LoaderTakesNamesWithoutExtension)
{
    FolderArchiveLoader loader;
    struct Case
    {
        const char16_t* path;
        bool accepted;
    };
    // The extension is judged on the last name part only: "data.d/assets" is accepted because its
    // dot sits in a folder part, and a trailing separator is allowed.
    const Case cases[] = {
        {u"assets", true},     {u"assets.qca", false}, {u"data.d/assets", true}, {u"data.d\\assets", true},
        {u"a/b.zip", false},   {u"/abs/assets", true}, {u"assets/", true},
    };
    // The streamed index, the distance from the start of the array, tells which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(loader.canLoadByName(c.path), c.accepted) << (&c - cases);

    // A folder is never recognised by content nor made from a file.
    char bytes[] = "PK\x03\x04";
    // Made with new and not adopted, so the test must release it by hand at the end.
    IInputFile* file = new BufferReadFile(bytes, 4, u"x", false);
    EXPECT_FALSE(loader.probe(file));
    EXPECT_EQ(loader.createFromFile(file, nullptr), nullptr);
    file->release();
}

TEST_F(FolderArchiveTest, MountsOnlyExistingFoldersAndKeepsTheWorkingFolder)
{
    FolderArchiveLoader loader;
    const std::filesystem::path before = std::filesystem::current_path();
    for (const char16_t* path : {u"missing", u"plainfile", u"", u"assets/top.txt"}) {
        // The streamed length names the failing case, since the four paths are 7, 9, 0 and 14
        // characters long.
        EXPECT_EQ(loader.createFromName(path, nullptr), nullptr) << stringw(path).size();
        // Checked after each refusal, so a failed attempt must not leave the working folder
        // changed either.
        EXPECT_EQ(std::filesystem::current_path(), before);
    }

    ArchivePtr archive = mountAssets();
    ASSERT_TRUE(archive);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(archive->getTypeName(), stringw(u"mount"));
    // The expected archive path is absolute, uses forward slashes only and ends in exactly one
    // slash.
    stringw expected = test::toStringw(before / "assets");
    for (u32 i = 0; i < expected.size(); ++i)
        if (expected[i] == u'\\')
            expected[i] = u'/';
    expected.append(u"/");
    EXPECT_EQ(archive->getArchivePath(), expected);
    // A mounted folder lists no entries, so lookups by index give nothing even though names open.
    EXPECT_EQ(archive->getFileCount(), 0u);
    EXPECT_EQ(archive->getEntry(0), nullptr);
    EXPECT_EQ(archive->openFile(0u), nullptr);

    // A trailing separator is not doubled; an absolute path works as well.
    ArchivePtr slashed = ArchivePtr::adopt(loader.createFromName(u"assets/", nullptr));
    ASSERT_TRUE(slashed);
    EXPECT_EQ(slashed->getArchivePath(), expected);
    ArchivePtr absolute = ArchivePtr::adopt(loader.createFromName(test::toStringw(before / "assets"), nullptr));
    ASSERT_TRUE(absolute);
    EXPECT_EQ(absolute->getArchivePath(), expected);
}

TEST_F(FolderArchiveTest, OpensNamesInsideTheFolder)
{
    ArchivePtr archive = mountAssets();
    ASSERT_TRUE(archive);
    struct Case
    {
        const char16_t* name;
        const char* content;
    };
    const Case cases[] = {
        {u"scenes/menus/Main.qscn", "main menu"},
        {u"top.txt", "top"},
        {u"a..b.txt", "dots"},
        {u"scenes/missing.qscn", nullptr},
        {u"scenes", nullptr}, // a folder is not a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        FilePtr file = FilePtr::adopt(archive->openFile(stringw(c.name)));
        // For a folder mount findFile answers 1 for a name that opens and -1 otherwise; it is not
        // an index, since the entry count is 0.
        EXPECT_EQ(archive->findFile(c.name), c.content ? 1 : -1);
        if (!c.content) {
            EXPECT_FALSE(file);
            continue;
        }
        ASSERT_TRUE(file);
        // The name asked for, not the full path.
        EXPECT_EQ(file->getFileName(), stringw(c.name));
        EXPECT_EQ(readAll(file.get()), c.content);
    }
}

TEST_F(FolderArchiveTest, RefusesNamesOutsideTheFolder)
{
    ArchivePtr archive = mountAssets();
    ASSERT_TRUE(archive);
    const stringw secret = test::toStringw(std::filesystem::current_path() / "secret.txt");
    const stringw insideAbsolute = test::toStringw(std::filesystem::current_path() / "assets" / "top.txt");
    // Every form of escape: parent steps with either separator, absolute paths with either
    // separator or a drive, a drive-relative name, a stream suffix after a colon, and the empty
    // name.
    const stringw names[] = {
        u"../secret.txt",
        u"..\\secret.txt",
        u"scenes/../../secret.txt",
        u"scenes\\..\\..\\secret.txt",
        u"scenes/menus/../../../secret.txt",
        u"..",
        u"scenes/..",
        secret,         // absolute
        insideAbsolute, // absolute, even when it lies inside
        u"/etc/hostname",
        u"\\top.txt",
        u"C:/Windows/win.ini",
        u"C:top.txt",
        u"top.txt:stream",
        u"",
    };
    for (const stringw& name : names) {
        SCOPED_TRACE(testing::Message() << (&name - names));
        EXPECT_FALSE(FolderArchive::isNameInside(name));
        EXPECT_EQ(archive->openFile(name), nullptr);
        EXPECT_EQ(archive->findFile(name), -1);
    }
    // Dots inside a name part are not a parent step, and a leading "./" stays inside.
    EXPECT_TRUE(FolderArchive::isNameInside(u"a..b/..c/d.."));
    EXPECT_TRUE(FolderArchive::isNameInside(u"./top.txt"));
}

TEST_F(FolderArchiveTest, MountedThroughTheFileSystem)
{
    FileSystem* fileSystem = new FileSystem(nullptr);
    test::LogCapture log;
    IMountedArchive* archive = fileSystem->addArchive(stringw(u"assets"), nullptr);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getTypeName(), stringw(u"mount"));
    EXPECT_EQ(fileSystem->addArchive(stringw(u"missing"), nullptr), nullptr);
    // The failed mount must leave exactly this one log line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERR: Could not create archive for: missing\r\n");

    IInputFile* file = fileSystem->createReadFile(u"scenes/menus/Main.qscn");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getFileName(), stringw(u"scenes/menus/Main.qscn"));
    EXPECT_EQ(readAll(file), "main menu");
    file->release();
    // top.txt exists only inside the mounted folder, so it is found only when the second argument
    // is true.
    EXPECT_TRUE(fileSystem->fileExists(u"top.txt", true));
    EXPECT_FALSE(fileSystem->fileExists(u"top.txt", false));
    fileSystem->release();
}

} // namespace
} // namespace qe
