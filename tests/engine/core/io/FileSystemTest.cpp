/*
 * Tests FileSystem against real files in a scratch working folder and against in-memory archives
 * mounted through stub loaders. TestArchive keeps named contents and opens each one as a fresh
 * BufferReadFile. TestLoader parses a small text archive format and records calls, read positions
 * and passwords, so tests can see how addArchive picked a loader and whether it rewound the file
 * first. FixedLoader hands one prebuilt archive to the file system by exact path. The tests cover
 * lookup order, archive listing and removal with reference counts, and unique names predicted with
 * an identically seeded generator. They also cover moves and removals on disk, memory files and
 * XML readers and writers.
 */
#include "engine/core/io/FileSystem.h"

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"


#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qe {
namespace {

// An archive held in memory: entries added by name and content.
class TestArchive : public IMountedArchive
{
public:
    explicit TestArchive(const stringw& path) : m_path(path) {}

    // m_entries and m_contents are parallel vectors: entry i describes content i, so both must be
    // pushed together for openFile(index) to return the right bytes.
    void add(const stringw& name, const std::string& content)
    {
        ArchiveEntry entry;
        entry.name = name;
        entry.dataSize = static_cast<u32>(content.size());
        m_entries.push_back(entry);
        m_contents.push_back(content);
    }

    const stringw& getArchivePath() const override { return m_path; }
    const stringw& getTypeName() const override { return m_type; }
    u32 getFileCount() const override { return static_cast<u32>(m_entries.size()); }

    // Every call copies the content into a new block, so each opened file is independent and
    // starts at position 0; an index past the end gives null instead of touching the vectors.
    IInputFile* openFile(u32 index) override
    {
        if (index >= m_entries.size())
            return nullptr;
        const std::string& content = m_contents[index];
        u8* block = new u8[content.size() + 1];
        std::memcpy(block, content.data(), content.size());
        return new BufferReadFile(block, static_cast<s32>(content.size()), m_entries[index].name, true);
    }

    // The lookup is exact and case-sensitive, so "Scenes/x" or a backslash form finds nothing; the
    // first entry with the name wins.
    IInputFile* openFile(const stringw& name) override
    {
        const s32 index = findFile(name);
        return index < 0 ? nullptr : openFile(static_cast<u32>(index));
    }

    // A linear search over the entries; -1 means not found, which openFile(name) turns into null.
    s32 findFile(const stringw& name) const override
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].name == name)
                return static_cast<s32>(i);
        return -1;
    }

    const ArchiveEntry* getEntry(u32 index) const override
    {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }

    // Any prefix is ignored, so entry names are always matched exactly as they were added.
    void setPathPrefix(const stringw&) override {}

private:
    stringw m_path;
    // getTypeName returns this fixed "test" name for every instance.
    stringw m_type{u"test"};
    std::vector<ArchiveEntry> m_entries;
    std::vector<std::string> m_contents;
};

// Archive files of the tests: "TARC" then "name=content" pairs joined by
// ";". The loader takes names ending in its extension and, by content, files
// that start with its magic. It counts what it is asked.
class TestLoader : public IArchiveOpener
{
public:
    // extension is compared against the end of a path in canLoadByName. When probes is false,
    // probe always declines. When failsByName is true, createFromName returns null without opening
    // anything, which lets a test check that addArchive moves on to the next loader.
    TestLoader(FileSystem* fileSystem, const char* extension, bool probes, bool failsByName = false)
        : m_fileSystem(fileSystem), m_extension(extension), m_probes(probes), m_failsByName(failsByName)
    {
    }

    // Records the position first, so a test can check that the file system rewound the file before
    // asking; reading the 4-byte magic moves that position.
    bool probe(IInputFile* file) override
    {
        ++probeCalls;
        probePositions.push_back(file->getPosition());
        // Zero-filled, so a short read leaves no stray bytes; a file shorter than 4 bytes already
        // fails on the read count.
        char magic[4] = {};
        return m_probes && file->read(magic, 4) == 4 && std::memcmp(magic, "TARC", 4) == 0;
    }

    // A case-sensitive suffix test. With ".tarc", "pack.tarc" (size 9) gives subStringFrom(4) ==
    // ".tarc" and matches, while "disguised.dat" does not. The size check keeps shorter names from
    // producing a start index below zero.
    bool canLoadByName(const stringw& path) const override
    {
        const stringw extension(m_extension.c_str());
        return path.size() >= extension.size() && path.subStringFrom(path.size() - extension.size()) == extension;
    }

    IMountedArchive* createFromFile(IInputFile* file, const char* password) override
    {
        // The position and the password are recorded before parsing, so a test sees exactly what
        // the file system handed over; a null password is stored as "(null)" so it can be compared
        // as text.
        ++fromFileCalls;
        fromFilePositions.push_back(file->getPosition());
        lastPassword = password ? password : "(null)";
        const std::string content = test::readAll(file);
        // compare on a shorter string compares only what exists, so empty or short content fails
        // here and yields null.
        if (content.compare(0, 4, "TARC") != 0)
            return nullptr;
        // The archive takes the opened file's name as its path.
        TestArchive* archive = new TestArchive(file->getFileName());
        // Parses "name=content" pairs after the 4-byte magic. For "TARCa.txt=A;b.txt=B": at=4, the
        // ';' is at 11, giving "a.txt=A"; at=12, no ';' remains so end=19, giving "b.txt=B"; at=20
        // ends the loop. A pair without '=' (including an empty one from ";;") is skipped, and a
        // value may itself contain '=' because the split is at the first one.
        std::size_t at = 4;
        while (at < content.size()) {
            std::size_t end = content.find(';', at);
            if (end == std::string::npos)
                end = content.size();
            const std::string pair = content.substr(at, end - at);
            const std::size_t equals = pair.find('=');
            if (equals != std::string::npos)
                archive->add(stringw(pair.substr(0, equals).c_str()), pair.substr(equals + 1));
            at = end + 1;
        }
        return archive;
    }

    IMountedArchive* createFromName(const stringw& path, const char* password) override
    {
        ++fromNameCalls;
        if (m_failsByName)
            return nullptr;
        // Opens through the file system, so the path is looked up on disk and in archives already
        // mounted.
        IInputFile* file = m_fileSystem->createReadFile(path);
        if (!file)
            return nullptr;
        IMountedArchive* archive = createFromFile(file, password);
        // The archive keeps copies of every content, so the loader's reference to the file can be
        // dropped at once.
        file->release();
        return archive;
    }

    // Public counters that tests read after addArchive to see which loader was asked what.
    int probeCalls = 0;
    int fromFileCalls = 0;
    int fromNameCalls = 0;
    std::vector<s32> probePositions;
    std::vector<s32> fromFilePositions;
    std::string lastPassword;

private:
    FileSystem* m_fileSystem;
    string m_extension;
    bool m_probes;
    bool m_failsByName;
};

using test::readAll;
using test::writeDiskFile;

// Each test runs in a scratch working folder of its own.
class FileSystemTest : public testing::Test
{
protected:
    // Members are built in declaration order: the scratch folder first, then the generator, then
    // the file system that receives the generator's address.
    FileSystemTest() : m_folder(true), m_fileSystem(new FileSystem(&m_random)) {}
    // Releasing in the body runs before m_random and m_folder are destroyed, so the file system
    // never outlives the generator it points to.
    ~FileSystemTest() override { m_fileSystem->release(); }

    // Mounts an in-memory archive through a loader that hands out just it.
    TestArchive* mount(const char16_t* path)
    {
        // The new loader holds the archive's only reference until addArchive asks it for this
        // exact path; from then on the file system holds it, and the returned pointer is borrowed.
        // Each mount adds its own FixedLoader, and earlier loaders decline later paths because
        // their path no longer matches or they have already given their archive away.
        TestArchive* archive = new TestArchive(path);
        m_fileSystem->addArchiveLoader(new FixedLoader(archive));
        EXPECT_EQ(m_fileSystem->addArchive(stringw(path), nullptr), archive);
        return archive;
    }

    class FixedLoader : public IArchiveOpener
    {
    public:
        explicit FixedLoader(IMountedArchive* archive) : m_archive(archive) {}
        // Releases the archive only if it was never handed out; once given away, m_archive is null
        // and the file system owns it.
        ~FixedLoader() override
        {
            if (m_archive)
                m_archive->release();
        }
        bool probe(IInputFile*) override { return false; }
        // After the handover m_archive is null, so the loader takes no further names.
        bool canLoadByName(const stringw& path) const override { return m_archive && path == m_archive->getArchivePath(); }
        IMountedArchive* createFromFile(IInputFile*, const char*) override { return nullptr; }
        // Hands the archive out once and forgets it, passing its single reference to the caller.
        IMountedArchive* createFromName(const stringw&, const char*) override
        {
            IMountedArchive* archive = m_archive;
            m_archive = nullptr;
            return archive;
        }

    private:
        IMountedArchive* m_archive;
    };

    test::ScratchFolder m_folder;
    RandomGenerator m_random;
    FileSystem* m_fileSystem;
};

TEST_F(FileSystemTest, DiskComesBeforeArchivesAndFirstMountedArchiveWins)
{
    std::filesystem::create_directory("scenes");
    writeDiskFile("scenes/both.txt", "disk");
    // Mounted after the disk file exists, so the test also shows disk content wins over archives
    // mounted later.
    TestArchive* first = mount(u"first");
    first->add(u"scenes/both.txt", "first");
    first->add(u"scenes/two.txt", "first");
    TestArchive* second = mount(u"second");
    second->add(u"scenes/both.txt", "second");
    second->add(u"scenes/two.txt", "second");
    second->add(u"scenes/only.txt", "second");

    struct Case
    {
        const char16_t* name;
        const char* content;
    };
    // "two.txt" is in both archives and resolves to the first mounted; "only.txt" exists only in
    // the second; the case and separator variants show that archive names are not normalised.
    const Case cases[] = {
        {u"scenes/both.txt", "disk"},
        {u"scenes/two.txt", "first"},
        {u"scenes/only.txt", "second"},
        {u"scenes/none.txt", nullptr},
        {u"Scenes/only.txt", nullptr}, // archive names match exactly
        {u"scenes\\only.txt", nullptr},
    };
    for (const Case& c : cases) {
        // The trace shows the index of the failing case in the table.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        IInputFile* file = m_fileSystem->createReadFile(c.name);
        if (!c.content) {
            EXPECT_EQ(file, nullptr);
            continue;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(readAll(file), c.content);
        // The opened file reports the name as requested, whether it came from disk or from an
        // archive.
        EXPECT_EQ(file->getFileName(), stringw(c.name));
        file->release();
    }
}

TEST_F(FileSystemTest, FileExistsAsksArchivesOnlyWhenTold)
{
    writeDiskFile("loose.txt", "x");
    std::filesystem::create_directory("folder");
    TestArchive* archive = mount(u"arc");
    archive->add(u"packed.txt", "y");

    struct Case
    {
        const char16_t* name;
        bool withoutArchives;
        bool withArchives;
    };
    // Each case gives the expected result with archives ignored, then with them searched; only
    // "packed.txt" differs between the two.
    const Case cases[] = {
        {u"loose.txt", true, true},
        {u"packed.txt", false, true},
        {u"missing.txt", false, false},
        {u"folder", false, false}, // the base class tests by opening a file
        {u"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << stringw(c.name).size());
        // false limits the check to disk, so an archive-only name such as "packed.txt" reports
        // false here.
        EXPECT_EQ(m_fileSystem->fileExists(c.name, false), c.withoutArchives);
        EXPECT_EQ(m_fileSystem->fileExists(c.name, true), c.withArchives);
    }
}

TEST_F(FileSystemTest, ArchiveListAndRemoval)
{
    EXPECT_EQ(m_fileSystem->getArchiveCount(), 0u);
    EXPECT_EQ(m_fileSystem->getArchive(0), nullptr);
    TestArchive* a = mount(u"a");
    TestArchive* b = mount(u"b");
    TestArchive* c = mount(u"c");
    b->add(u"name", "b");
    c->add(u"name", "c");
    ASSERT_EQ(m_fileSystem->getArchiveCount(), 3u);
    EXPECT_EQ(m_fileSystem->getArchive(0), a);
    EXPECT_EQ(m_fileSystem->getArchive(2), c);
    EXPECT_EQ(m_fileSystem->getArchive(3), nullptr);
    EXPECT_EQ(m_fileSystem->getArchive(0xffffffffu), nullptr);
    // The file system holds b's only reference, passed to it by mount's loader.
    EXPECT_EQ(b->getReferenceCount(), 1);

    // A successful removal hands the file system's reference back to the caller, which is why b
    // stays usable here and is released at the end.
    ASSERT_TRUE(m_fileSystem->removeArchive(b));
    ASSERT_EQ(m_fileSystem->getArchiveCount(), 2u);
    EXPECT_EQ(m_fileSystem->getArchive(0), a);
    EXPECT_EQ(m_fileSystem->getArchive(1), c);
    // With b gone, "name" now resolves to c, the next archive holding it.
    IInputFile* file = m_fileSystem->createReadFile(u"name");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readAll(file), "c");
    file->release();

    // Not mounted (any more): nothing changes and no reference passes.
    EXPECT_FALSE(m_fileSystem->removeArchive(b));
    // A null archive is rejected and leaves the list unchanged.
    EXPECT_FALSE(m_fileSystem->removeArchive(nullptr));
    EXPECT_EQ(m_fileSystem->getArchiveCount(), 2u);
    // Drops the reference that the successful removal passed back.
    b->release();
}

TEST_F(FileSystemTest, AddArchiveByNameThenByContent)
{
    writeDiskFile("pack.tarc", "TARCa.txt=A;b.txt=B");
    writeDiskFile("disguised.dat", "TARCc.txt=C");

    // The first loader accepts the name but fails; the search goes on.
    TestLoader* failing = new TestLoader(m_fileSystem, ".tarc", false, true);
    TestLoader* loader = new TestLoader(m_fileSystem, ".tarc", true);
    m_fileSystem->addArchiveLoader(failing);
    // A null loader is accepted, and the lookups below still reach both real loaders.
    m_fileSystem->addArchiveLoader(nullptr);
    m_fileSystem->addArchiveLoader(loader);

    test::LogCapture log;
    // Both loaders accept ".tarc" by name and are asked in the order they were added: the failing
    // one returns null, then the working one opens the file through the file system and forwards
    // the password.
    IMountedArchive* byName = m_fileSystem->addArchive(stringw(u"pack.tarc"), "secret");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(failing->fromNameCalls, 1);
    EXPECT_EQ(loader->fromNameCalls, 1);
    EXPECT_EQ(loader->lastPassword, "secret");
    EXPECT_EQ(byName->getFileCount(), 2u);

    // No loader takes the name; the content decides, seen from position 0.
    IMountedArchive* byContent = m_fileSystem->addArchive(stringw(u"disguised.dat"), nullptr);
    ASSERT_NE(byContent, nullptr);
    // No loader accepts ".dat" by name, so both are probed; the failing one declines because it
    // was built with probing off.
    EXPECT_EQ(failing->probeCalls, 1);
    EXPECT_EQ(loader->probeCalls, 1);
    EXPECT_EQ(loader->probePositions.back(), 0);
    // probe read 4 bytes, so a 0 here shows the file was rewound again between probe and
    // createFromFile.
    EXPECT_EQ(loader->fromFilePositions.back(), 0);
    EXPECT_EQ(loader->lastPassword, "(null)");
    // No log lines are written when archives are added successfully.
    EXPECT_TRUE(log.lines().empty());

    // Both added archives are searched: "c.txt" comes from the content-detected one, "b.txt" from
    // the one added by name.
    EXPECT_EQ(m_fileSystem->getArchiveCount(), 2u);
    EXPECT_TRUE(m_fileSystem->fileExists(u"c.txt", true));
    EXPECT_TRUE(m_fileSystem->fileExists(u"b.txt", true));
}

TEST_F(FileSystemTest, AddArchiveFromAnOpenFile)
{
    TestLoader* loader = new TestLoader(m_fileSystem, ".tarc", true);
    m_fileSystem->addArchiveLoader(loader);
    test::LogCapture log;

    // A null file returns null without logging anything.
    EXPECT_EQ(m_fileSystem->addArchive(static_cast<IInputFile*>(nullptr), nullptr), nullptr);
    EXPECT_TRUE(log.lines().empty());

    char good[] = "TARCx.txt=X";
    IInputFile* file = m_fileSystem->createMemoryReadFile(good, 11, u"memory.bin", false);
    // The file is left at position 5 on purpose, so the probe position below proves addArchive
    // rewinds before asking loaders.
    ASSERT_TRUE(file->seek(5));
    IMountedArchive* archive = m_fileSystem->addArchive(file, "pw");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(loader->probePositions.back(), 0);
    EXPECT_EQ(file->getReferenceCount(), 1); // the caller keeps its reference
    file->release();
    // The archive made from the memory file is searched by createReadFile like any other.
    IInputFile* entry = m_fileSystem->createReadFile(u"x.txt");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(readAll(entry), "X");
    entry->release();

    char bad[] = "NOPE";
    // A non-ASCII name, so the log line below shows how it is encoded.
    file = m_fileSystem->createMemoryReadFile(bad, 4, u"b\u00e4d.bin", false);
    EXPECT_EQ(m_fileSystem->addArchive(file, nullptr), nullptr);
    file->release();
    ASSERT_EQ(log.lines().size(), 1u);
    // The failure log carries the file name in UTF-8 and ends in "\r\n".
    EXPECT_EQ(log.lines()[0], "ERR: Could not create archive for: b\xc3\xa4" "d.bin\r\n");
    // The failed add leaves only the archive mounted earlier in this test.
    EXPECT_EQ(m_fileSystem->getArchiveCount(), 1u);
}

TEST_F(FileSystemTest, MissingPackedArchiveLogsAndFails)
{
    // Stands in for the packed loader: takes ".qca" names, opens through the
    // file system, recognises nothing by content.
    TestLoader* packed = new TestLoader(m_fileSystem, ".qca", false);
    m_fileSystem->addArchiveLoader(packed);
    test::LogCapture log;
    EXPECT_EQ(m_fileSystem->addArchive(stringw(u"missing/assets.qca"), "pw"), nullptr);
    EXPECT_EQ(packed->fromNameCalls, 1);
    // The missing path cannot be opened, so no loader is probed by content after the name-based
    // attempt fails.
    EXPECT_EQ(packed->probeCalls, 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERR: Could not create archive for: missing/assets.qca\r\n");
    EXPECT_EQ(m_fileSystem->getArchiveCount(), 0u);

    // Without any loader the same failure is logged.
    FileSystem* bare = new FileSystem(nullptr);
    EXPECT_EQ(bare->addArchive(stringw(u"assets.qca"), nullptr), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "ERR: Could not create archive for: assets.qca\r\n");
    bare->release();
}

TEST_F(FileSystemTest, MakeUniqueFileNameSkipsExistingNames)
{
    std::filesystem::create_directory("shots");
    // Predict the first draws with an identically seeded generator and make
    // the first two names exist.
    RandomGenerator twin;
    // Mirrors the expected name format: the prefix plus draw % 999999, zero-padded to six digits.
    // A draw of 1234567 gives 1234567 - 999999 = 234568, so "scr234568". The modulus keeps the
    // value at or below 999998, so six digits and a terminator fit in the 8 chars.
    auto nameOf = [](u32 draw) {
        char digits[8];
        std::snprintf(digits, sizeof(digits), "%06u", static_cast<unsigned>(draw % 999999u));
        return std::string("scr") + digits;
    };
    // The file system draws once per try from its own generator, seeded like twin, so creating the
    // first two names forces it to skip them and return the third.
    const std::string taken1 = nameOf(twin.next());
    const std::string taken2 = nameOf(twin.next());
    const std::string expected = nameOf(twin.next());
    writeDiskFile(std::filesystem::path("shots") / taken1, "");
    writeDiskFile(std::filesystem::path("shots") / taken2, "");

    const stringw name = m_fileSystem->makeUniqueFileName(u"shots", u"scr");
    EXPECT_EQ(name, stringw(expected.c_str()));
    // 3 prefix chars plus 6 digits.
    EXPECT_EQ(name.size(), 9u);
    for (u32 i = 3; i < 9; ++i)
        EXPECT_TRUE(name[i] >= u'0' && name[i] <= u'9');
    // Only a name is produced; no file is created for it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("shots") / expected));
}

TEST_F(FileSystemTest, MakeUniqueFileNameKeepsLeadingZeros)
{
    // Seed until a draw below 100000 comes first, so the digits start with 0.
    for (u32 seed = 1;; ++seed) {
        // Tries seeds 1, 2, … until the first draw's remainder is below 100000. A remainder of 42,
        // for example, must appear as "000042", so the name starts with '0' only if padding is
        // kept.
        RandomGenerator probe;
        probe.seed(seed);
        if (probe.next() % 999999u < 100000u) {
            // Seeding the fixture's generator makes the file system's next draw the one just
            // found.
            m_random.seed(seed);
            break;
        }
    }
    const stringw name = m_fileSystem->makeUniqueFileName(u".", u"abc");
    ASSERT_EQ(name.size(), 9u);
    EXPECT_EQ(name[3], u'0');
}

TEST_F(FileSystemTest, MakeUniqueFileNameInTheWorkingFolder)
{
    RandomGenerator twin;
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%06u", static_cast<unsigned>(twin.next() % 999999u));
    const std::string taken = std::string("p") + digits;
    writeDiskFile(taken, "");
    // An empty folder means the working folder; the first candidate already exists there, so a
    // later draw is used, and its name is 1 + 6 = 7 chars long.
    const stringw name = m_fileSystem->makeUniqueFileName(stringw(), u"p");
    EXPECT_EQ(name.size(), 7u);
    EXPECT_NE(name, stringw(taken.c_str()));
}

// Claims that every file exists.
class CrowdedFileSystem : public FileSystem
{
public:
    using FileSystem::FileSystem;
    // fileExists is overridden here, so every candidate checked by makeUniqueFileName appears to
    // exist.
    bool fileExists(const stringw&, bool) override
    {
        ++calls;
        return true;
    }
    u32 calls = 0;
};

TEST_F(FileSystemTest, MakeUniqueFileNameGivesUp)
{
    CrowdedFileSystem* crowded = new CrowdedFileSystem(&m_random);
    EXPECT_TRUE(crowded->makeUniqueFileName(u"x", u"p").empty());
    // Exactly kUniqueNameTries candidates are checked before an empty name is returned.
    EXPECT_EQ(crowded->calls, FileSystem::kUniqueNameTries);
    crowded->release();

    // Without a random generator no candidate can be drawn, so the result is empty.
    FileSystem* noRandom = new FileSystem(nullptr);
    EXPECT_TRUE(noRandom->makeUniqueFileName(u".", u"p").empty());
    noRandom->release();
}

TEST_F(FileSystemTest, RemoveAndRenameFiles)
{
    writeDiskFile("old.txt", "content");
    writeDiskFile("taken.txt", "other");
    std::filesystem::create_directory("folder");

    EXPECT_TRUE(m_fileSystem->renameFile(u"old.txt", u"new.txt"));
    EXPECT_FALSE(m_fileSystem->fileExists(u"old.txt", false));
    EXPECT_TRUE(m_fileSystem->fileExists(u"new.txt", false));
    // The source was already moved away, so a second rename fails.
    EXPECT_FALSE(m_fileSystem->renameFile(u"old.txt", u"again.txt"));
    // An existing target is kept, on every platform.
    EXPECT_FALSE(m_fileSystem->renameFile(u"new.txt", u"taken.txt"));
    IInputFile* kept = m_fileSystem->createReadFile(u"taken.txt");
    ASSERT_NE(kept, nullptr);
    // The failed rename left the target's content untouched.
    EXPECT_EQ(readAll(kept), "other");
    kept->release();

    EXPECT_TRUE(m_fileSystem->removeFile(u"new.txt"));
    EXPECT_FALSE(m_fileSystem->fileExists(u"new.txt", false));
    // Removing an already removed file fails, as does an empty name.
    EXPECT_FALSE(m_fileSystem->removeFile(u"new.txt"));
    EXPECT_FALSE(m_fileSystem->removeFile(u""));
    // Folders are not files.
    EXPECT_FALSE(m_fileSystem->removeFile(u"folder"));
    // The failed removal left the folder in place.
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}

TEST_F(FileSystemTest, ReplaceFileTakesTheTargetsPlace)
{
    writeDiskFile("new.txt", "new content");
    writeDiskFile("old.txt", "old");
    std::filesystem::create_directory("folder");

    // Unlike renameFile, an existing target is overwritten: the source's content takes its place
    // and the source name disappears.
    EXPECT_TRUE(m_fileSystem->replaceFile(u"new.txt", u"old.txt"));
    EXPECT_FALSE(m_fileSystem->fileExists(u"new.txt", false));
    IInputFile* replaced = m_fileSystem->createReadFile(u"old.txt");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(readAll(replaced), "new content");
    replaced->release();

    // A missing target is simply created.
    EXPECT_TRUE(m_fileSystem->replaceFile(u"old.txt", u"moved.txt"));
    EXPECT_TRUE(m_fileSystem->fileExists(u"moved.txt", false));

    // Folders are neither moved nor replaced; missing sources fail.
    EXPECT_FALSE(m_fileSystem->replaceFile(u"moved.txt", u"folder"));
    EXPECT_FALSE(m_fileSystem->replaceFile(u"folder", u"elsewhere"));
    EXPECT_FALSE(m_fileSystem->replaceFile(u"absent.txt", u"moved.txt"));
    // An empty source name fails like a missing one.
    EXPECT_FALSE(m_fileSystem->replaceFile(u"", u"moved.txt"));
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
    // After the failed calls, "moved.txt" is still a regular file and "folder" is still a folder.
    EXPECT_TRUE(std::filesystem::is_regular_file("moved.txt"));
}

TEST_F(FileSystemTest, NonAsciiNamesRoundTrip)
{
    const stringw name(u"d\u00e4t\u00e4.bin");
    IOutputFile* out = m_fileSystem->createWriteFile(name, false);
    ASSERT_NE(out, nullptr);
    // The bytes include 0xff, and all 3 are reported as written.
    EXPECT_EQ(out->write("\x01\x02\xff", 3), 3);
    out->release();
    // Checked through std::filesystem with a UTF-16 path, so the name on disk is the real Unicode
    // name.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::u16string(u"d\u00e4t\u00e4.bin")));
    EXPECT_TRUE(m_fileSystem->fileExists(name, false));
    // The ASCII look-alike must not match the Unicode name.
    EXPECT_FALSE(m_fileSystem->fileExists(u"data.bin", false));

    IInputFile* in = m_fileSystem->createReadFile(name);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(readAll(in), "\x01\x02\xff");
    in->release();

    const stringw renamed(u"\u6587\u4ef6.bin");
    // Renaming also works with a target name outside Latin-1.
    EXPECT_TRUE(m_fileSystem->renameFile(name, renamed));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::u16string(u"\u6587\u4ef6.bin")));
    EXPECT_TRUE(m_fileSystem->removeFile(renamed));
    EXPECT_FALSE(m_fileSystem->fileExists(renamed, false));
}

TEST_F(FileSystemTest, WriteFilesAppendOrTruncate)
{
    // Truncate gives "ab", the two appends give "abab" and then "ababab", and the last truncate
    // brings it back to "ab", so the final size is 2.
    for (bool append : {false, true, true, false}) {
        IOutputFile* out = m_fileSystem->createWriteFile(u"log.txt", append);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->write("ab", 2), 2);
        out->release();
    }
    // A missing parent folder is not created, and an empty name fails too.
    EXPECT_EQ(m_fileSystem->createWriteFile(u"missing/log.txt", false), nullptr);
    EXPECT_EQ(m_fileSystem->createWriteFile(u"", false), nullptr);
    IInputFile* in = m_fileSystem->createReadFile(u"log.txt");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getSize(), 2);
    in->release();
}

TEST_F(FileSystemTest, MemoryFiles)
{
    // A null block is rejected even with a nonzero size.
    EXPECT_EQ(m_fileSystem->createMemoryReadFile(nullptr, 4, u"x", false), nullptr);
    EXPECT_EQ(m_fileSystem->createMemoryWriteFile(nullptr, 4, u"x", false), nullptr);

    char block[4] = {'a', 'b', 'c', 'd'};
    IOutputFile* fixed = m_fileSystem->createMemoryWriteFile(block, 4, u"fixed", false);
    ASSERT_NE(fixed, nullptr);
    // The fixed writer stops at the block's 4 bytes: 5 requested, 4 written, the '!' dropped. The
    // bytes land directly in the caller's block.
    EXPECT_EQ(fixed->write("WXYZ!", 5), 4);
    EXPECT_EQ(std::string(block, 4), "WXYZ");
    fixed->release();

    IOutputFile* grow = m_fileSystem->createMemoryWriteFile(u"profile.dat", 65536);
    ASSERT_NE(grow, nullptr);
    EXPECT_EQ(grow->getFileName(), stringw(u"profile.dat"));
    EXPECT_EQ(grow->write("abc", 3), 3);
    // The growable memory file is also readable, so its contents can be read back after a seek to
    // 0.
    IInputFile* back = dynamic_cast<IInputFile*>(grow);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->seek(0));
    EXPECT_EQ(readAll(back), "abc");
    grow->release();

    // With true the file takes the heap block, so the test keeps no pointer of its own to free.
    IInputFile* owned = m_fileSystem->createMemoryReadFile(new u8[3]{'x', 'y', 'z'}, 3, u"owned", true);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(readAll(owned), "xyz");
    owned->release();
}

TEST_F(FileSystemTest, XmlOverPathsAndFiles)
{
    // A null file, a missing file, or an output path in a missing folder each give null.
    EXPECT_EQ(m_fileSystem->createXmlReader(static_cast<IInputFile*>(nullptr)), nullptr);
    EXPECT_EQ(m_fileSystem->createXmlReader(u"missing.xml"), nullptr);
    EXPECT_EQ(m_fileSystem->createXmlWriter(u"missing/out.xml"), nullptr);

    // A writer over a null file is still created, and writing a header through it is harmless.
    XmlWriter* nowhere = m_fileSystem->createXmlWriter(static_cast<IOutputFile*>(nullptr));
    ASSERT_NE(nowhere, nullptr);
    nowhere->writeHeader();
    nowhere->release();

    // The path writer keeps its file alive and open until it goes.
    XmlWriter* writer = m_fileSystem->createXmlWriter(u"config.xml");
    ASSERT_NE(writer, nullptr);
    writer->writeHeader();
    writer->writeElement(u"Config", true, u"Name", u"d\u00e4t\u00e4");
    writer->writeLineBreak();
    writer->release();

    // Reads back the file that the released writer closed, including the non-ASCII attribute
    // value.
    XmlReader* reader = m_fileSystem->createXmlReader(u"config.xml");
    ASSERT_NE(reader, nullptr);
    bool found = false;
    while (reader->read()) {
        if (reader->getNodeType() == XmlNodeType::Element && reader->getNodeName() == stringw(u"Config")) {
            EXPECT_EQ(reader->getAttributeValue(stringw(u"Name")), stringw(u"d\u00e4t\u00e4"));
            found = true;
        }
    }
    EXPECT_TRUE(found);
    reader->release();

    // Over a file: the reader takes no reference, the writer one of its own.
    IOutputFile* memory = m_fileSystem->createMemoryWriteFile(u"mem.xml", 64);
    writer = m_fileSystem->createXmlWriter(memory);
    // Two references: the test's own and the one the writer took.
    EXPECT_EQ(memory->getReferenceCount(), 2);
    writer->writeHeader();
    writer->writeElement(u"A", true);
    writer->release();
    IInputFile* input = dynamic_cast<IInputFile*>(memory);
    ASSERT_TRUE(input->seek(0));
    reader = m_fileSystem->createXmlReader(input);
    // After the writer is released and the reader created, the count is back to 1, so the reader
    // took none; this is why memory is released last.
    EXPECT_EQ(memory->getReferenceCount(), 1);
    // Skips the header and any other nodes up to the first element.
    while (reader->read() && reader->getNodeType() != XmlNodeType::Element) {
    }
    EXPECT_EQ(reader->getNodeName(), stringw(u"A"));
    reader->release();
    memory->release();
}

TEST_F(FileSystemTest, DataFoldersAreStoredCopies)
{
    // All three folders start empty.
    EXPECT_TRUE(m_fileSystem->getUserDataFolder().empty());
    EXPECT_TRUE(m_fileSystem->getCommonDataFolder().empty());
    EXPECT_TRUE(m_fileSystem->getCacheFolder().empty());
    stringw user(u"users/me");
    m_fileSystem->setUserDataFolder(user);
    m_fileSystem->setCommonDataFolder(u"all");
    m_fileSystem->setCacheFolder(u"cache");
    // Changing the local string afterwards does not affect the stored folder.
    user = u"changed";
    EXPECT_EQ(m_fileSystem->getUserDataFolder(), stringw(u"users/me"));
    EXPECT_EQ(m_fileSystem->getCommonDataFolder(), stringw(u"all"));
    EXPECT_EQ(m_fileSystem->getCacheFolder(), stringw(u"cache"));
    // Setting the cache folder does not create it on disk.
    EXPECT_FALSE(std::filesystem::exists("cache"));
}

} // namespace
} // namespace qe
