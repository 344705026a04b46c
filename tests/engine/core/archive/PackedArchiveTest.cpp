/*
 * Builds packed archives byte by byte from the file format, then checks that the reader mounts,
 * descrambles and refuses them as that format says. The format is a 16-byte header (magic, table
 * offset, entry count and a zero word), then the entry data, then a table of records, each a
 * 16-bit name length, the name, a 32-bit data offset and a 32-bit size, all little-endian. Every
 * byte after the header is XORed with the password, so the helpers build plain bytes and
 * scrambled() is applied last. Later tests drive the writer and the packer commands, and mount a
 * folder and a packed archive together through FileSystem to check which copy of a name is read.
 */
#include "engine/core/archive/PackedArchive.h"

#include "engine/core/archive/PackedArchiveLoader.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/io/MemoryFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"
#include "tools/qcapack/PackedArchiveWriter.h"
#include "tools/qcapack/PackerCommands.h"


#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qe {
namespace {

using ArchivePtr = RefPtr<IMountedArchive>;
using FilePtr = RefPtr<IInputFile>;
using test::memoryFile;
using test::readAll;
using test::writeDiskFile;

// The tests' passwords are parameters like the game's, never built in.
constexpr const char* kPassword = "Tr8ggRdwQkhYizun";

// Little-endian, low byte first: 0x1234 is stored as 0x34 then 0x12. Only the low 16 bits of value
// are written, and out must already hold both bytes.
void putU16(std::string& out, std::size_t at, u32 value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& out, std::size_t at, u32 value)
{
    // The low half goes first, so 35 is written as 0x23, 0, 0, 0.
    putU16(out, at, value & 0xFFFF);
    putU16(out, at + 2, value >> 16);
}

void appendU16(std::string& out, u32 value)
{
    // The bytes are grown as zeros and then overwritten in place, so the put helpers never write
    // past the end.
    out.append(2, '\0');
    putU16(out, out.size() - 2, value);
}

void appendU32(std::string& out, u32 value)
{
    out.append(4, '\0');
    putU32(out, out.size() - 4, value);
}

// Scrambling written straight from the file format, independent of the
// reader: each byte after the header is XORed with the key, which restarts
// where the header ends.
std::string scrambled(std::string plain, const std::string& key)
{
    // An empty key leaves the bytes as they are; a null or empty password therefore means an
    // unscrambled archive.
    if (key.empty())
        return plain;
    // The key index counts from the first byte after the header: with a five-byte key, byte 23
    // uses key[(23 - 16) % 5] = key[2].
    for (std::size_t p = 16; p < plain.size(); ++p)
        plain[p] = static_cast<char>(plain[p] ^ key[(p - 16) % key.size()]);
    return plain;
}

// A table record as stored (before scrambling).
std::string record(const std::string& name, u32 offset, u32 size)
{
    // A record is 10 bytes plus the name: "a.txt" gives 2 + 5 + 4 + 4 = 15.
    std::string out;
    appendU16(out, static_cast<u32>(name.size()));
    out += name;
    appendU32(out, offset);
    appendU32(out, size);
    return out;
}

std::string header(u32 tableOffset, u32 count)
{
    // The magic is four bytes including its NUL, so the length must be given. With three 32-bit
    // words the header is exactly 16 bytes.
    std::string out("QCA\0", 4);
    appendU32(out, tableOffset);
    appendU32(out, count);
    appendU32(out, 0);
    return out;
}

struct PlainEntry
{
    std::string name;
    std::string data;
};

// Header, the data one entry after another, then the table; plain.
std::string plainArchive(const std::vector<PlainEntry>& entries)
{
    // Each offset is 16 plus the data written so far. With "alpha" and "bravo" the entries sit at
    // 16 and 21, and the table starts at 26.
    std::string body;
    std::string table;
    for (const PlainEntry& entry : entries) {
        table += record(entry.name, static_cast<u32>(16 + body.size()), static_cast<u32>(entry.data.size()));
        body += entry.data;
    }
    return header(static_cast<u32>(16 + body.size()), static_cast<u32>(entries.size())) + body + table;
}

ArchivePtr mount(const std::string& bytes, const char* password, const char16_t* name = u"test.qca")
{
    // The loader only borrows the file; it must take its own reference if it keeps it, because
    // this one is dropped when mount returns.
    FilePtr file = FilePtr::adopt(memoryFile(bytes, name));
    PackedArchiveLoader loader(nullptr);
    return ArchivePtr::adopt(loader.createFromFile(file.get(), password));
}

std::string readEntry(IMountedArchive* archive, const stringw& name)
{
    FilePtr file = FilePtr::adopt(archive->openFile(name));
    // "(none)" stands for a name that did not open, so a refusal and a content can be compared in
    // one check.
    return file ? readAll(file.get()) : std::string("(none)");
}

TEST(PackedArchive, DescrambleRunsTheCursorRoundTheKey)
{
    const string key("ABCDE");
    u8 bytes[4] = {0, 0, 0, 0};
    // Starting at key[3], the four zero bytes become D, E, A, B. The return value is the next
    // cursor, (3 + 4) % 5 = 2.
    EXPECT_EQ(PackedArchive::descramble(bytes, 4, key, 3), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "DEAB");
    // XOR twice gives the plain bytes back.
    EXPECT_EQ(PackedArchive::descramble(bytes, 4, key, 3), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), std::string(4, '\0'));

    u8 plain[3] = {1, 2, 3};
    // With an empty key nothing changes and the cursor stays at 0.
    EXPECT_EQ(PackedArchive::descramble(plain, 3, string(), 0), 0u);
    EXPECT_EQ(plain[0], 1);
    EXPECT_EQ(plain[2], 3);

    EXPECT_EQ(PackedArchive::keyCursorAt(16, 5), 0u);
    EXPECT_EQ(PackedArchive::keyCursorAt(23, 5), 2u);
    // A key length of 0 gives cursor 0 instead of a division by zero.
    EXPECT_EQ(PackedArchive::keyCursorAt(100, 0), 0u);
}

TEST(PackedArchive, KeyCursorRunsAcrossHeaderTableAndData)
{
    // K = 5. Seven filler bytes put the first entry's data at offset 23, so
    // its bytes use key[2], key[3], key[4], key[0]; the table starts at 35
    // (key[4]) and its records run on without resetting the cursor.
    const std::string key = "ABCDE";
    // The table offset is written as 0 here and patched below once the data length is known.
    std::string plain = header(0, 3) + "fillers" + "wxyz" + "12345678";
    const u32 tableOffset = static_cast<u32>(plain.size());
    putU32(plain, 4, tableOffset);
    plain += record("first", 23, 4);
    plain += record("second/name", 27, 8);
    // An empty entry may point into another entry's data; it still counts toward the three
    // records.
    plain += record("zero", 23, 0);
    const std::string file = scrambled(plain, key);
    ASSERT_EQ(file[23], 'w' ^ 'C');
    ASSERT_EQ(file[24], 'x' ^ 'D');
    ASSERT_EQ(file[25], 'y' ^ 'E');
    ASSERT_EQ(file[26], 'z' ^ 'A');
    ASSERT_EQ(tableOffset, 35u);
    // (35 - 16) % 5 = 4, so the table's first byte, the low byte of the name length 5, uses key[4]
    // = 'E'. The cursor goes on from the data's position and is not restarted for the table.
    ASSERT_EQ(file[tableOffset], static_cast<char>(5 ^ 'E'));
    ASSERT_EQ(file.substr(0, 16), plain.substr(0, 16)); // the header is plain

    ArchivePtr archive = mount(file, key.c_str());
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->getTypeName(), stringw(u"qca"));
    ASSERT_EQ(archive->getFileCount(), 3u);
    EXPECT_EQ(readEntry(archive.get(), u"first"), "wxyz");
    EXPECT_EQ(readEntry(archive.get(), u"second/name"), "12345678");
    const ArchiveEntry* entry = archive->getEntry(static_cast<u32>(archive->findFile(u"second/name")));
    EXPECT_EQ(entry->dataOffset, 27u);
    EXPECT_EQ(entry->dataSize, 8u);
    // The whole path is kept in the entry name, so folder stays empty even though the name holds a
    // slash.
    EXPECT_TRUE(entry->folder.empty());

    // Reading an entry leaves nothing behind that changes the next one.
    EXPECT_EQ(readEntry(archive.get(), u"first"), "wxyz");
}

TEST(PackedArchive, EntriesAreFoundExactly)
{
    std::vector<PlainEntry> entries = {
        {"scenes/Logos.qscn", "logos"},
        {"caf\xe9.txt", "coffee"},
        {"b", "B"},
        {"a", "A"},
        {"empty", ""},
    };
    const std::string plain = plainArchive(entries);
    // Null and empty passwords both read unscrambled bytes; "k" tests a one-byte key.
    for (const char* password : {static_cast<const char*>(nullptr), "", "k", kPassword}) {
        SCOPED_TRACE(password ? password : "(null)");
        ArchivePtr archive = mount(scrambled(plain, password ? password : ""), password, u"dir\\assets.qca");
        ASSERT_TRUE(archive);
        // A backslash in the archive's own path is reported as a forward slash.
        EXPECT_EQ(archive->getArchivePath(), stringw(u"dir/assets.qca"));
        ASSERT_EQ(archive->getFileCount(), 5u);
        // Sorted by name.
        EXPECT_EQ(archive->getEntry(0)->name, stringw(u"a"));
        EXPECT_EQ(archive->getEntry(1)->name, stringw(u"b"));
        // Index 5 is one past the last of the five entries.
        EXPECT_EQ(archive->getEntry(5), nullptr);
        EXPECT_EQ(archive->openFile(5u), nullptr);

        const wchar latin1[] = {u'c', u'a', u'f', 0x00E9, u'.', u't', u'x', u't', 0};
        // The stored byte 0xE9 must widen to 0x00E9. Widening it as a signed char would give
        // 0xFFE9, which must not match.
        const wchar signExtended[] = {u'c', u'a', u'f', 0xFFE9, u'.', u't', u'x', u't', 0};
        struct Case
        {
            stringw name;
            bool found;
            const char* content;
        };
        // Lookup is exact: case, separator kind and trailing spaces all matter.
        const Case cases[] = {
            {u"scenes/Logos.qscn", true, "logos"},
            {latin1, true, "coffee"},
            {signExtended, false, "(none)"},
            {u"Scenes/Logos.qscn", false, "(none)"},
            {u"scenes\\Logos.qscn", false, "(none)"},
            {u"scenes/Logos.qscn ", false, "(none)"},
            {u"", false, "(none)"},
            // Found, but an empty entry opens as nothing.
            {u"empty", true, "(none)"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
            EXPECT_EQ(archive->findFile(c.name) >= 0, c.found);
            EXPECT_EQ(readEntry(archive.get(), c.name), c.content);
        }
        FilePtr file = FilePtr::adopt(archive->openFile(stringw(u"scenes/Logos.qscn")));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->getFileName(), stringw(u"scenes/Logos.qscn"));
        // Opened entries are independent of the archive.
        archive.reset();
        // The archive is already released, yet the opened entry still reads its content.
        EXPECT_EQ(readAll(file.get()), "logos");
    }
}

TEST(PackedArchive, HostileArchivesAreRefused)
{
    // The file is 56 bytes: a 16-byte header, 10 data bytes and two 15-byte records.
    const std::string valid = plainArchive({{"a.txt", "alpha"}, {"b.txt", "bravo"}});
    const u32 size = static_cast<u32>(valid.size());
    const u32 tableOffset = 16 + 10;

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty file", ""},
        {"short header", valid.substr(0, 10)},
        {"wrong magic", std::string("QCB\0", 4) + valid.substr(4)},
        {"header only", header(16, 0).substr(0, 15)},
        {"table offset past the end", header(size + 1, 2) + valid.substr(16)},
        {"table offset near 4 GiB", header(0xFFFFFFFFu, 2) + valid.substr(16)},
        {"table offset inside the header", header(8, 2) + valid.substr(16)},
        {"huge count", header(tableOffset, 0xFFFFFFFFu) + valid.substr(16)},
        {"one record more than the table holds", header(tableOffset, 3) + valid.substr(16)},
        {"count that fits by size but not by records", header(tableOffset, 2) + valid.substr(16, 10) +
                                                            record("a.txt", 16, 5) + record("bb", 16, 5).substr(0, 11)},
    };
    // Each hostile record goes last, after the untouched data and a valid first record, so only
    // that one record is at fault.
    auto withRecord = [&](const char* what, const std::string& lastRecord) {
        const std::string body = valid.substr(16, 10);
        cases.push_back({what, header(tableOffset, 2) + body + record("a.txt", 16, 5) + lastRecord});
    };
    // The first two bytes become 0xFFFF, a name length of 65535 in a 56-byte file.
    withRecord("name length past the end", record("b.txt", 21, 5).replace(0, 2, "\xff\xff"));
    // Offset 57 lies past the 56-byte end even with a size of 0.
    withRecord("entry offset past the end", record("b.txt", size + 1, 0));
    // 21 + 56 = 77 runs past the 56-byte end.
    withRecord("entry size past the end", record("b.txt", 21, size));
    // 0xFFFFFFF0 + 0x20 wraps to 0x10 = 16 in 32 bits and would look in range, so the end must be
    // found without that wrap.
    withRecord("entry offset and size overflow 32 bits", record("b.txt", 0xFFFFFFF0u, 0x20));
    withRecord("entry data inside the header", record("b.txt", 4, 5));
    // Every prefix of the valid file, from 0 to 55 bytes, is refused.
    for (u32 length = 0; length < size; ++length)
        cases.push_back({"truncated", valid.substr(0, length)});

    test::ScratchFolder folder(true);
    FileSystem* fileSystem = new FileSystem(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " (" << c.bytes.size() << " bytes)");
        for (const char* password : {static_cast<const char*>(nullptr), kPassword}) {
            // The bytes are scrambled with the same password they are mounted with, so a refusal
            // comes from the content and not from a key mismatch.
            FilePtr file = FilePtr::adopt(memoryFile(scrambled(c.bytes, password ? password : "")));
            EXPECT_EQ(PackedArchive::create(file.get(), password), nullptr);
        }
        // Through the file system: refused with the one log line, nothing
        // mounted.
        writeDiskFile("bad.qca", c.bytes);
        test::LogCapture log;
        EXPECT_EQ(fileSystem->addArchive(stringw(u"bad.qca"), nullptr), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "ERR: Could not create archive for: bad.qca\r\n");
        // Added from an open file, the log names the file's own name instead of a path.
        FilePtr file = FilePtr::adopt(memoryFile(c.bytes, u"memory.qca"));
        EXPECT_EQ(fileSystem->addArchive(file.get(), nullptr), nullptr);
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[1], "ERR: Could not create archive for: memory.qca\r\n");
        EXPECT_EQ(fileSystem->getArchiveCount(), 0u);
    }
    // The untouched archive mounts.
    writeDiskFile("good.qca", valid);
    IMountedArchive* good = fileSystem->addArchive(stringw(u"good.qca"), nullptr);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getFileCount(), 2u);
    fileSystem->release();
}

TEST(PackedArchiveLoader, RecognisesNamesAndContent)
{
    PackedArchiveLoader loader(nullptr);
    struct NameCase
    {
        const char16_t* path;
        bool accepted;
    };
    // The ".qca" extension is matched without regard to case and only on the last name part; the
    // extension alone or a longer one is refused.
    const NameCase names[] = {
        {u"assets.qca", true}, {u"ASSETS.QCA", true}, {u"a/b.Qca", true}, {u"qca", false},
        {u"a.qca/b", false},   {u"a.zip", false},     {u"a.qcab", false}, {u"", false},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(loader.canLoadByName(c.path), c.accepted) << stringw(c.path).size();

    struct ContentCase
    {
        std::string bytes;
        bool accepted;
    };
    const ContentCase contents[] = {
        {plainArchive({{"a", "b"}}), true},
        {std::string("QCA\0", 4), true}, // only the magic is looked at
        {std::string("QCA\1", 4) + std::string(12, '\0'), false},
        {std::string("QC"), false},
        {std::string("PK\x03\x04", 4), false},
    };
    for (const ContentCase& c : contents) {
        FilePtr file = FilePtr::adopt(memoryFile(c.bytes));
        // probe must put the read position back to 0 whatever it decides.
        EXPECT_EQ(loader.probe(file.get()), c.accepted) << c.bytes.size();
        EXPECT_EQ(file->getPosition(), 0);
    }
    EXPECT_FALSE(loader.probe(nullptr));
    EXPECT_EQ(loader.createFromFile(nullptr, kPassword), nullptr);
    // The loader was made without a file system, so a name alone cannot be opened.
    EXPECT_EQ(loader.createFromName(u"assets.qca", kPassword), nullptr); // no file system to open it

    // createFromFile reads from the start, wherever the file stands.
    FilePtr file = FilePtr::adopt(memoryFile(plainArchive({{"a", "b"}})));
    // The header is still read from offset 0 after this seek.
    file->seek(7);
    ArchivePtr archive = ArchivePtr::adopt(loader.createFromFile(file.get(), nullptr));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->getFileCount(), 1u);
    // Two references: the test's pointer and the one the archive keeps.
    EXPECT_EQ(file->getReferenceCount(), 2);
}

TEST(PackedArchiveWriter, NamesThatCanBeStored)
{
    struct Case
    {
        stringw name;
        bool packable;
    };
    const wchar latin1[] = {u'd', 0x00E9, u'j', 0x00E0, 0};
    const wchar wide[] = {u'x', 0x4E2D, 0};
    // A storable name is relative, uses forward slashes only, has no empty, "." or ".." parts and
    // no drive, and has only characters that fit in one byte. Dots inside a part, as in "..a/b..",
    // are allowed.
    const Case cases[] = {
        {u"a.txt", true},
        {u"scenes/menus/Main.qscn", true},
        {latin1, true},
        {u"..a/b..", true},
        {u"", false},
        {u"/abs.txt", false},
        {u"C:/x.txt", false},
        {u"c:x.txt", false},
        {u"a\\b.txt", false},
        {u"../x", false},
        {u"a/../x", false},
        {u"a/..", false},
        {u"./a", false},
        {u"a//b", false},
        {u"a/", false},
        {wide, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackedArchiveWriter::isPackableName(c.name), c.packable) << (&c - cases);
}

TEST(PackedArchiveWriter, WritesWhatTheReaderReads)
{
    // 200000 bytes cross a piece boundary of the writer at least once.
    const std::string big(200000, 'q'); // more than one piece of the writer
    MemoryFile* out = new MemoryFile(u"memory.qca", 4096);
    {
        PackedArchiveWriter writer(out, kPassword);
        EXPECT_EQ(writer.addEntry(u"b/big.bin", big.data(), static_cast<u32>(big.size())),
                  PackedArchiveWriter::Result::Added);
        EXPECT_EQ(writer.addEntry(u"a.txt", "alpha", 5), PackedArchiveWriter::Result::Added);
        // A zero-length entry is reported as Empty and not stored, so three of the five attempts
        // count.
        EXPECT_EQ(writer.addEntry(u"empty", "", 0), PackedArchiveWriter::Result::Empty);
        EXPECT_EQ(writer.addEntry(u"../up", "x", 1), PackedArchiveWriter::Result::BadName);
        FilePtr source = FilePtr::adopt(memoryFile("from a file"));
        // Entries read from a file start at its current position: after seeking 5 in "from a
        // file", "a file" is stored.
        source->seek(5);
        EXPECT_EQ(writer.addEntry(u"c.txt", source.get()), PackedArchiveWriter::Result::Added);
        EXPECT_EQ(writer.getEntryCount(), 3u);
        EXPECT_TRUE(writer.finish());
        // finish succeeds only once; any call after it fails, and so does a later addEntry.
        EXPECT_FALSE(writer.finish());
        EXPECT_EQ(writer.addEntry(u"late", "x", 1), PackedArchiveWriter::Result::WriteFailed);
    }
    // Nothing of the plain text shows in the scrambled file.
    std::string bytes(static_cast<std::size_t>(out->getSize()), '\0');
    out->seek(0);
    out->read(bytes.data(), out->getSize());
    out->release();
    // Names and contents are both scrambled, so neither shows in the written bytes.
    EXPECT_EQ(bytes.find("alpha"), std::string::npos);
    EXPECT_EQ(bytes.find("a.txt"), std::string::npos);

    ArchivePtr archive = mount(bytes, kPassword);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->getFileCount(), 3u);
    EXPECT_EQ(readEntry(archive.get(), u"a.txt"), "alpha");
    EXPECT_EQ(readEntry(archive.get(), u"b/big.bin"), big);
    EXPECT_EQ(readEntry(archive.get(), u"c.txt"), "a file");
    // Written with one key, read with another: refused or garbled, never
    // the plain content.
    ArchivePtr wrong = mount(bytes, "another key");
    // A wrong key may still give a table that parses, so the test only requires that the plain
    // content never comes back.
    if (wrong) {
        EXPECT_NE(readEntry(wrong.get(), u"a.txt"), "alpha");
    }
}

// The game's way: the folder "assets" is mounted first, the packed archive
// with the same names after it; the disk comes before both.
TEST(PackedArchive, FolderMountedFirstWinsOverThePackedArchive)
{
    test::ScratchFolder folder(true);
    writeDiskFile("src/scenes/Logos.qscn", "packed logos");
    writeDiskFile("src/scenes/Main.qscn", "packed main");
    writeDiskFile("src/fonts/Big.qfnt", "packed font");
    writeDiskFile("src/strings/Dictionary.xml", "packed dictionary");
    PackerReport report;
    // report.err is streamed so that a failed pack shows why.
    ASSERT_TRUE(packFolder(u"src", u"assets.qca", kPassword, report)) << report.err;

    writeDiskFile("assets/scenes/Logos.qscn", "folder logos");
    writeDiskFile("assets/scenes/Main.qscn", "folder main");
    writeDiskFile("strings/Dictionary.xml", "disk dictionary");

    FileSystem* fileSystem = new FileSystem(nullptr);
    test::LogCapture log;
    IMountedArchive* assets = fileSystem->addArchive(stringw(u"assets"), nullptr);
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(assets->getTypeName(), stringw(u"mount"));
    IMountedArchive* packed = fileSystem->addArchive(stringw(u"assets.qca"), kPassword);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->getTypeName(), stringw(u"qca"));
    EXPECT_EQ(packed->getFileCount(), 4u);
    // Both mounts succeed without writing to the log.
    EXPECT_TRUE(log.lines().empty());

    struct Case
    {
        const char16_t* name;
        const char* content;
    };
    // The folder copy wins where both have the name, the packed copy serves what only it holds,
    // and a file in the working folder beats both.
    const Case cases[] = {
        {u"scenes/Logos.qscn", "folder logos"},
        {u"scenes/Main.qscn", "folder main"},
        {u"fonts/Big.qfnt", "packed font"},
        {u"strings/Dictionary.xml", "disk dictionary"},
        {u"scenes/Missing.qscn", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        FilePtr file = FilePtr::adopt(fileSystem->createReadFile(c.name));
        if (!c.content) {
            EXPECT_FALSE(file);
            continue;
        }
        ASSERT_TRUE(file);
        EXPECT_EQ(readAll(file.get()), c.content);
        EXPECT_EQ(file->getFileName(), stringw(c.name));
    }
    EXPECT_TRUE(fileSystem->fileExists(u"fonts/Big.qfnt", true));
    // The font exists only in the packed archive, so with false it is not found.
    EXPECT_FALSE(fileSystem->fileExists(u"fonts/Big.qfnt", false));

    // The archive with a wrong password is refused, not mounted empty.
    EXPECT_EQ(fileSystem->addArchive(stringw(u"assets.qca"), "wrong"), nullptr);
    fileSystem->release();
}

TEST(Packer, RoundTripOfAFolder)
{
    test::ScratchFolder folder(true);
    // 70000 bytes, more than a 16-bit size could hold.
    const std::string big(70000, '\x5a');
    const std::vector<std::pair<std::string, std::string>> files = {
        {"scenes/Logos.qscn", "<scene/>"},
        {"scenes/menus/Main.qscn", "<scene name=\"main\"/>"},
        {"textures/big.bin", big},
        {"top.txt", std::string("\0binary\xff", 8)},
    };
    for (const auto& [name, content] : files)
        writeDiskFile(std::filesystem::path("src") / name, content);
    writeDiskFile("src/empty.txt", "");
    writeDiskFile(std::filesystem::path("src") / u"caf\u00e9.txt", "latin-1 name");

    std::filesystem::create_directory("out");
    PackerReport report;
    ASSERT_TRUE(packFolder(u"src", u"out/game.qca", kPassword, report)) << report.err;
    // The empty file is skipped with a warning, so four of the six files plus the Latin-1 one make
    // 5 entries.
    EXPECT_EQ(report.out, "packed 5 entries into out/game.qca\n");
    EXPECT_EQ(report.err, "warning: skipping empty file empty.txt\n");

    report = PackerReport();
    ASSERT_TRUE(listArchive(u"out/game.qca", kPassword, report)) << report.err;
    // The listing is sorted, prints names as UTF-8 (0xE9 becomes c3 a9) and gives sizes in bytes:
    // "latin-1 name" is 12, the main scene 20.
    EXPECT_EQ(report.out, "caf\xc3\xa9.txt\t12\n"
                          "scenes/Logos.qscn\t8\n"
                          "scenes/menus/Main.qscn\t20\n"
                          "textures/big.bin\t70000\n"
                          "top.txt\t8\n");

    report = PackerReport();
    ASSERT_TRUE(verifyArchive(u"out/game.qca", kPassword, report)) << report.err;
    EXPECT_EQ(report.out, "verified 5 entries of out/game.qca\n");

    // Read back through the file system, from another working folder so
    // that nothing comes from the disk.
    std::filesystem::current_path("out");
    FileSystem* fileSystem = new FileSystem(nullptr);
    ASSERT_NE(fileSystem->addArchive(stringw(u"game.qca"), kPassword), nullptr);
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        FilePtr file = FilePtr::adopt(fileSystem->createReadFile(stringw(name.c_str())));
        ASSERT_TRUE(file);
        EXPECT_EQ(readAll(file.get()), content);
    }
    const wchar cafe[] = {u'c', u'a', u'f', 0x00E9, u'.', u't', u'x', u't', 0};
    FilePtr file = FilePtr::adopt(fileSystem->createReadFile(cafe));
    ASSERT_TRUE(file);
    EXPECT_EQ(readAll(file.get()), "latin-1 name");
    // The skipped empty file is not in the archive.
    EXPECT_EQ(fileSystem->createReadFile(u"empty.txt"), nullptr);
    fileSystem->release();
    // Back to the scratch folder, so the relative path below still resolves.
    std::filesystem::current_path("..");

    report = PackerReport();
    EXPECT_FALSE(listArchive(u"out/missing.qca", kPassword, report));
    EXPECT_EQ(report.err, "error: cannot open out/missing.qca\n");
}

TEST(Packer, RefusesNamesItCannotStore)
{
    test::ScratchFolder folder(true);
    writeDiskFile("src/fine.txt", "fine");
    // 0x4E2D does not fit in one byte, so this name cannot be stored.
    writeDiskFile(std::filesystem::path("src") / u"\u4e2d.txt", "wide");
#ifndef _WIN32
    writeDiskFile("src/back\\slash.txt", "backslash");
#endif
    PackerReport report;
    EXPECT_FALSE(packFolder(u"src", u"game.qca", kPassword, report));
    // The name is reported in UTF-8.
    EXPECT_NE(report.err.find("cannot store the name \xe4\xb8\xad.txt"), std::string::npos) << report.err;
#ifndef _WIN32
    EXPECT_NE(report.err.find("cannot store the name back\\slash.txt"), std::string::npos) << report.err;
#endif
    // A refused pack writes no archive at all.
    EXPECT_FALSE(std::filesystem::exists("game.qca"));

    report = PackerReport();
    EXPECT_FALSE(packFolder(u"no-such-folder", u"game.qca", kPassword, report));
    EXPECT_FALSE(std::filesystem::exists("game.qca"));

    // The archive written inside the folder it packs is not packed into
    // itself, on this run or the next.
    std::filesystem::remove(std::filesystem::path("src") / u"\u4e2d.txt");
#ifndef _WIN32
    std::filesystem::remove("src/back\\slash.txt");
#endif
    // The second run finds self.qca already in src and must still skip it, leaving the count at 1.
    for (int run = 0; run < 2; ++run) {
        report = PackerReport();
        ASSERT_TRUE(packFolder(u"src", u"src/self.qca", kPassword, report)) << report.err;
        EXPECT_EQ(report.out, "packed 1 entries into src/self.qca\n");
    }
}

TEST(Packer, VerifyCatchesEntriesThatDoNotOpen)
{
    test::ScratchFolder folder(true);
    // An empty entry, which the packer never writes, cannot be read back.
    writeDiskFile("odd.qca", plainArchive({{"a.txt", "alpha"}, {"empty", ""}}));
    PackerReport report;
    // The empty password reads the plain bytes.
    EXPECT_FALSE(verifyArchive(u"odd.qca", "", report));
    EXPECT_NE(report.err.find("error: entry empty does not open (it is empty)"), std::string::npos) << report.err;
    report = PackerReport();
    EXPECT_TRUE(listArchive(u"odd.qca", "", report));
    // list only reads the table, so the empty entry still shows with size 0.
    EXPECT_EQ(report.out, "a.txt\t5\nempty\t0\n");
}

} // namespace
} // namespace qe
