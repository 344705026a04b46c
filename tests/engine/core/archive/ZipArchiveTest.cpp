/*
 * Checks the zip reader against archives assembled byte by byte in memory. buildZip writes each
 * ZipItem as a local header, its payload and an optional data descriptor, then a central directory
 * and end record. The item's optional fields let a test plant a wrong CRC, size or payload.
 * mountZip wraps the bytes in a memory file and hands it to ZipArchiveLoader. The archive tests
 * then check entry order, folders, lookups, the kind of file openFile returns and the exact lines
 * written to the log. The last two tests drive the loader itself: recognition by name and by
 * content, and mounting real files through FileSystem.
 */
#include "engine/core/archive/ZipArchive.h"

#include "engine/core/archive/ZipArchiveLoader.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/FileSystem.h"
#include "engine/core/io/WindowReadFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"


#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qe {
namespace {

// One entry of a zip that the tests write byte by byte.
struct ZipItem
{
    std::string name; // the stored bytes
    std::string data; // the plain content
    // Entries are stored unless a test asks for Deflated; any other value is written as given.
    u16 method = ZipLocalHeader::Stored;
    // CRC and sizes after the data (flag bit 3), with or without the
    // descriptor's own signature.
    bool descriptor = false;
    // Only read when descriptor is set; false writes the CRC and sizes straight after the data.
    bool descriptorSignature = true;
    // Lies told by the headers (both local and central).
    std::optional<u32> crc;
    std::optional<u32> compressedSize;
    std::optional<u32> uncompressedSize;
    // Stored instead of the (compressed) data.
    std::optional<std::string> payload;
    // Extra-field bytes written only into the local header; the central record always gives an
    // extra length of zero, so the reader must skip this field by the local length.
    std::string extra;
};

// Returns a raw deflate stream, with no zlib header or trailer, because of the negative window
// bits. The output buffer is sized from deflateBound plus slack so one Z_FINISH call completes; a
// failure is recorded by EXPECT_EQ and the test goes on.
std::string rawDeflate(const std::string& data)
{
    z_stream stream = {};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // total_out is the real compressed length; the rest of the buffer is trimmed.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Standard zlib CRC-32, started from 0, as zip headers store it.
u32 crcOf(const std::string& data)
{
    return static_cast<u32>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Writes the low 16 bits little-endian, as every zip field is stored; higher bits are dropped.
void putU16(std::string& out, u32 value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void putU32(std::string& out, u32 value)
{
    // Low half first, so putU32 is also little-endian.
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Local headers with their data, then (unless left out) the central
// directory and its end record.
std::string buildZip(const std::vector<ZipItem>& items, bool centralDirectory = true)
{
    // The local headers and data go straight into zip, while the central records collect in
    // central until every item is written.
    std::string zip;
    std::string central;
    for (const ZipItem& item : items) {
        const std::string payload =
            item.payload ? *item.payload : (item.method == ZipLocalHeader::Deflated ? rawDeflate(item.data) : item.data);
        // The CRC comes from the plain data, not from the payload, so a planted payload still
        // carries the CRC of item.data.
        const u32 crc = item.crc.value_or(crcOf(item.data));
        const u32 packed = item.compressedSize.value_or(static_cast<u32>(payload.size()));
        const u32 plain = item.uncompressedSize.value_or(static_cast<u32>(item.data.size()));
        const u16 flags = item.descriptor ? ZipLocalHeader::kFlagDataDescriptor : 0;
        // The local header's offset is captured before writing, for the central record's offset
        // field.
        const u32 offset = static_cast<u32>(zip.size());

        putU32(zip, ZipLocalHeader::kSignature);
        putU16(zip, 20);
        putU16(zip, flags);
        putU16(zip, item.method);
        putU16(zip, 0x6000);
        putU16(zip, 0x5821);
        // With a descriptor the local header carries zeros here, and the reader has to get the
        // real values from the central directory.
        putU32(zip, item.descriptor ? 0 : crc);
        putU32(zip, item.descriptor ? 0 : packed);
        putU32(zip, item.descriptor ? 0 : plain);
        putU16(zip, static_cast<u32>(item.name.size()));
        putU16(zip, static_cast<u32>(item.extra.size()));
        zip += item.name;
        zip += item.extra;
        zip += payload;
        // The descriptor repeats the CRC and sizes after the data, with any planted lies.
        if (item.descriptor) {
            if (item.descriptorSignature)
                putU32(zip, 0x08074B50u);
            putU32(zip, crc);
            putU32(zip, packed);
            putU32(zip, plain);
        }

        // Central record for the same entry, with the true or planted CRC and sizes even when the
        // local header has zeros, and the local offset captured above.
        putU32(central, 0x02014B50u);
        putU16(central, 20);
        putU16(central, 20);
        putU16(central, flags);
        putU16(central, item.method);
        putU16(central, 0x6000);
        putU16(central, 0x5821);
        putU32(central, crc);
        putU32(central, packed);
        putU32(central, plain);
        putU16(central, static_cast<u32>(item.name.size()));
        putU16(central, 0);
        putU16(central, 0);
        putU16(central, 0);
        putU16(central, 0);
        putU32(central, 0);
        putU32(central, offset);
        central += item.name;
    }
    // Without the central directory the result is only a run of local entries, and the reader must
    // rely on the local headers.
    if (!centralDirectory)
        return zip;
    // The end record gives the entry count twice, the directory size and its start; the directory
    // starts right after the last entry's data.
    const u32 centralOffset = static_cast<u32>(zip.size());
    zip += central;
    putU32(zip, 0x06054B50u);
    putU16(zip, 0);
    putU16(zip, 0);
    putU16(zip, static_cast<u32>(items.size()));
    putU16(zip, static_cast<u32>(items.size()));
    putU32(zip, static_cast<u32>(central.size()));
    putU32(zip, centralOffset);
    putU16(zip, 0);
    return zip;
}

using ArchivePtr = RefPtr<IMountedArchive>;
using FilePtr = RefPtr<IInputFile>;
using test::memoryFile;
using test::readAll;

// memoryFile's new reference is adopted and released when this returns, so the returned archive
// keeps the file alive on its own reference.
ArchivePtr mountZip(const std::string& bytes, const char16_t* name = u"test.zip")
{
    FilePtr file = FilePtr::adopt(memoryFile(bytes, name));
    ZipArchiveLoader loader(nullptr);
    return ArchivePtr::adopt(loader.createFromFile(file.get(), nullptr));
}

// Repetitive text that deflates well.
std::string longText()
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "The quiven of Tiral walks the road, line " + std::to_string(i % 7) + ".\n";
    return text;
}

TEST(ZipArchive, StoredAndDeflatedEntries)
{
    const std::string deflatedText = longText();
    std::vector<ZipItem> items(4);
    items[0].name = "scenes/b.txt";
    items[0].data = deflatedText;
    items[0].method = ZipLocalHeader::Deflated;
    items[1].name = "scenes/a.txt";
    items[1].data = "stored text";
    items[2].name = "top.bin";
    items[2].data = std::string("\0\x01\x02\xff", 4);
    items[2].extra = "EXTRAFIELD";
    items[3].name = "/rooted";
    items[3].data = "r";
    // The archive path is given with a backslash to show it comes back with a forward slash.
    ArchivePtr archive = mountZip(buildZip(items), u"dir\\pack.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->getTypeName(), stringw(u"zip"));
    EXPECT_EQ(archive->getArchivePath(), stringw(u"dir/pack.zip"));
    ASSERT_EQ(archive->getFileCount(), 4u);

    // Sorted by name; the folder is the name up to its last "/", which does
    // not count at position 0.
    const char16_t* sortedNames[] = {u"/rooted", u"scenes/a.txt", u"scenes/b.txt", u"top.bin"};
    // "/rooted" has its only slash at position 0, so its folder is empty, as for "top.bin".
    const char16_t* folders[] = {u"", u"scenes", u"scenes", u""};
    for (u32 i = 0; i < 4; ++i) {
        const ArchiveEntry* entry = archive->getEntry(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, stringw(sortedNames[i]));
        EXPECT_EQ(entry->folder, stringw(folders[i]));
        // findFile returns the entry's index in the sorted order.
        EXPECT_EQ(archive->findFile(sortedNames[i]), static_cast<s32>(i));
    }
    // Index 4 is one past the last of four entries: getEntry and openFile both return null.
    EXPECT_EQ(archive->getEntry(4), nullptr);
    EXPECT_EQ(archive->openFile(4u), nullptr);
    // Lookups are exact: case matters, backslashes are not read as separators, and a prefix of a
    // name does not match.
    EXPECT_EQ(archive->findFile(u"Scenes/a.txt"), -1);
    EXPECT_EQ(archive->findFile(u"scenes\\a.txt"), -1);
    EXPECT_EQ(archive->findFile(u"scenes/a.tx"), -1);

    // After sorting, index 2 is scenes/b.txt, the only deflated entry.
    const ZipEntry* deflated = static_cast<const ZipEntry*>(archive->getEntry(2));
    EXPECT_EQ(deflated->header.compressionMethod, ZipLocalHeader::Deflated);
    EXPECT_EQ(deflated->header.uncompressedSize, deflatedText.size());
    // dataSize is the compressed length, which the repetitive text keeps below the plain size.
    EXPECT_LT(deflated->dataSize, deflatedText.size());

    // Capturing starts after mounting, so the closing check covers only the opens and reads.
    test::LogCapture log;
    struct Case
    {
        const char16_t* name;
        std::string content;
        bool window;
    };
    const Case cases[] = {
        {u"scenes/a.txt", "stored text", true},
        {u"scenes/b.txt", deflatedText, false},
        {u"top.bin", std::string("\0\x01\x02\xff", 4), true},
        {u"/rooted", "r", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        FilePtr file = FilePtr::adopt(archive->openFile(stringw(c.name)));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->getFileName(), stringw(c.name));
        // A stored entry is a window of the compressed size; a deflated one a
        // memory file of exactly the uncompressed size.
        EXPECT_EQ(dynamic_cast<WindowReadFile*>(file.get()) != nullptr, c.window);
        EXPECT_EQ(dynamic_cast<BufferReadFile*>(file.get()) != nullptr, !c.window);
        // getSize reports the plain size for both kinds of file.
        EXPECT_EQ(file->getSize(), static_cast<s32>(c.content.size()));
        EXPECT_EQ(readAll(file.get()), c.content);
    }
    // Correct entries log nothing.
    EXPECT_TRUE(log.lines().empty());
}

TEST(ZipArchive, EmptyEntriesAndFolders)
{
    std::vector<ZipItem> items(3);
    // A name ending in "/" stays an entry with empty data; it is counted and opens with size 0.
    items[0].name = "folder/";
    items[1].name = "empty.deflated";
    // An empty deflated entry still has a short deflate stream as payload, and it must open with
    // size 0.
    items[1].method = ZipLocalHeader::Deflated;
    items[2].name = "folder/after.txt";
    items[2].data = "after";
    ArchivePtr archive = mountZip(buildZip(items));
    ASSERT_EQ(archive->getFileCount(), 3u);
    for (const char16_t* name : {u"folder/", u"empty.deflated"}) {
        FilePtr file = FilePtr::adopt(archive->openFile(stringw(name)));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->getSize(), 0);
    }
    // For "folder/" the last slash is the final character, so the folder is "folder".
    EXPECT_EQ(static_cast<const ZipEntry*>(archive->getEntry(static_cast<u32>(archive->findFile(u"folder/"))))->folder,
              stringw(u"folder"));
    FilePtr after = FilePtr::adopt(archive->openFile(stringw(u"folder/after.txt")));
    ASSERT_TRUE(after);
    EXPECT_EQ(readAll(after.get()), "after");
}

TEST(ZipArchive, NameBytesAboveAsciiWidenBySignExtension)
{
    std::vector<ZipItem> items(1);
    items[0].name = "caf\xe9.txt";
    items[0].data = "coffee";
    ArchivePtr archive = mountZip(buildZip(items));
    // The byte 0xE9 is a negative char, so widening it sign-extends to 0xFFE9. Only that form
    // finds the entry; the Latin-1 reading 0x00E9 does not.
    const wchar signExtended[] = {u'c', u'a', u'f', 0xFFE9, u'.', u't', u'x', u't', 0};
    const wchar latin1[] = {u'c', u'a', u'f', 0x00E9, u'.', u't', u'x', u't', 0};
    EXPECT_EQ(archive->findFile(signExtended), 0);
    EXPECT_EQ(archive->findFile(latin1), -1);
    FilePtr file = FilePtr::adopt(archive->openFile(stringw(signExtended)));
    ASSERT_TRUE(file);
    EXPECT_EQ(readAll(file.get()), "coffee");
}

TEST(ZipArchive, UnsupportedMethodIsLoggedAndOpensAsNothing)
{
    std::vector<ZipItem> items(2);
    items[0].name = "packed.bz2";
    items[0].data = "whatever";
    // A method number the reader does not handle. The entry is still listed and found; only
    // openFile fails.
    items[0].method = 12;
    items[1].name = "plain.txt";
    items[1].data = "plain";
    ArchivePtr archive = mountZip(buildZip(items));
    ASSERT_EQ(archive->getFileCount(), 2u);
    test::LogCapture log;
    EXPECT_EQ(archive->findFile(u"packed.bz2"), 0);
    EXPECT_EQ(archive->openFile(stringw(u"packed.bz2")), nullptr);
    // The failed open logs one line with the entry name, and the other entry opens without adding
    // another.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERR: File has unsupported compression method: packed.bz2\r\n");
    FilePtr plain = FilePtr::adopt(archive->openFile(stringw(u"plain.txt")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(readAll(plain.get()), "plain");
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ZipArchive, DamagedEntriesAreLoggedAndOpenAsNothing)
{
    const std::string text = longText();
    const std::string deflated = rawDeflate(text);
    // The true plain and compressed lengths, from which the planted sizes below are derived.
    const u32 size = static_cast<u32>(text.size());
    const u32 packed = static_cast<u32>(deflated.size());

    struct Case
    {
        const char* what;
        u16 method;
        std::optional<u32> crc;
        std::optional<u32> uncompressedSize;
        std::optional<std::string> payload;
        const char* line;
    };
    const Case cases[] = {
        {"stored, wrong CRC", ZipLocalHeader::Stored, crcOf(text) ^ 1, std::nullopt, std::nullopt,
         "ERR: Zip entry failed its CRC check: x\r\n"},
        {"deflated, wrong CRC", ZipLocalHeader::Deflated, crcOf(text) + 1, std::nullopt, std::nullopt,
         "ERR: Zip entry failed its CRC check: x\r\n"},
        {"stored, sizes differ", ZipLocalHeader::Stored, std::nullopt, size - 1, std::nullopt,
         "ERR: Zip entry is damaged: x\r\n"},
        {"deflated, stream ends short of the size", ZipLocalHeader::Deflated, std::nullopt, size + 1, std::nullopt,
         "ERR: Zip entry is damaged: x\r\n"},
        {"deflated, stream longer than the size", ZipLocalHeader::Deflated, std::nullopt, size - 1, std::nullopt,
         "ERR: Zip entry is damaged: x\r\n"},
        {"deflated, size beyond any deflate ratio", ZipLocalHeader::Deflated, std::nullopt,
         packed * CVirtualFilesReaderZip::kMaxDeflateRatio + 1, std::nullopt, "ERR: Zip entry is damaged: x\r\n"},
        {"deflated, size near 4 GiB", ZipLocalHeader::Deflated, std::nullopt, 0xFFFFFFF0u, std::nullopt,
         "ERR: Zip entry is damaged: x\r\n"},
        {"deflated, invalid block type", ZipLocalHeader::Deflated, std::nullopt, std::nullopt,
         std::string("\x07\x00\x00\x00", 4), "ERR: Zip entry is damaged: x\r\n"},
        {"deflated, stream cut short", ZipLocalHeader::Deflated, std::nullopt, std::nullopt,
         deflated.substr(0, deflated.size() / 2), "ERR: Zip entry is damaged: x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ZipItem> items(2);
        // A healthy second entry "y" sits after the damaged one to show the damage does not
        // spread.
        items[0].name = "x";
        items[0].data = text;
        items[0].method = c.method;
        items[0].crc = c.crc;
        items[0].uncompressedSize = c.uncompressedSize;
        items[0].payload = c.payload;
        items[1].name = "y";
        items[1].data = "fine";
        ArchivePtr archive = mountZip(buildZip(items));
        ASSERT_EQ(archive->getFileCount(), 2u);
        test::LogCapture log;
        EXPECT_EQ(archive->findFile(u"x"), 0);
        // Opening by index 0 and opening by name must behave alike; the log line always names "x".
        EXPECT_EQ(archive->openFile(0u), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], c.line);
        // The damage stays with its entry.
        FilePtr fine = FilePtr::adopt(archive->openFile(1u));
        ASSERT_TRUE(fine);
        EXPECT_EQ(readAll(fine.get()), "fine");
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// The deflated entry has a descriptor with its signature and the stored one has one without. With
// zeros in the local headers, every size and CRC has to come from the central directory.
TEST(ZipArchive, DataDescriptorEntriesAreReadThroughTheCentralDirectory)
{
    const std::string text = longText();
    std::vector<ZipItem> items(4);
    items[0].name = "a.txt";
    items[0].data = "before";
    items[1].name = "b.txt";
    items[1].data = text;
    items[1].method = ZipLocalHeader::Deflated;
    items[1].descriptor = true;
    items[2].name = "c.txt";
    items[2].data = "stored after a descriptor without its signature";
    items[2].descriptor = true;
    items[2].descriptorSignature = false;
    items[3].name = "d.txt";
    items[3].data = "after";
    test::LogCapture log;
    ArchivePtr archive = mountZip(buildZip(items));
    ASSERT_EQ(archive->getFileCount(), 4u);
    const ZipEntry* b = static_cast<const ZipEntry*>(archive->getEntry(1));
    // These header values match the central record, not the zeros in the local header.
    EXPECT_EQ(b->header.uncompressedSize, text.size());
    EXPECT_EQ(b->header.crc32, crcOf(text));
    for (const ZipItem& item : items) {
        SCOPED_TRACE(item.name);
        FilePtr file = FilePtr::adopt(archive->openFile(stringw(item.name.c_str())));
        ASSERT_TRUE(file);
        EXPECT_EQ(readAll(file.get()), item.data);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(ZipArchive, DataDescriptorWithoutCentralDirectoryIsRefused)
{
    std::vector<ZipItem> items(3);
    items[0].name = "a.txt";
    items[0].data = "before";
    items[1].name = "b.txt";
    items[1].data = "sizes after the data";
    items[1].descriptor = true;
    items[2].name = "c.txt";
    items[2].data = "after";
    test::LogCapture log;
    // Without a central directory, the zeros in b.txt's local header leave the reader no size to
    // skip by.
    ArchivePtr archive = mountZip(buildZip(items, false));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERR: Zip entry sizes cannot be read: b.txt\r\n");
    // What came before is kept; nothing is guessed after it.
    ASSERT_EQ(archive->getFileCount(), 1u);
    FilePtr a = FilePtr::adopt(archive->openFile(stringw(u"a.txt")));
    ASSERT_TRUE(a);
    EXPECT_EQ(readAll(a.get()), "before");
}

TEST(ZipArchive, EntryPastTheEndOfTheFileStopsTheScan)
{
    std::vector<ZipItem> items(3);
    items[0].name = "a.txt";
    items[0].data = "kept";
    items[1].name = "b.txt";
    items[1].data = "lies";
    // The planted sizes reach far past the end of the buffer, so the scan stops at b.txt and c.txt
    // is lost.
    items[1].compressedSize = 0x7FFFFFF0u;
    items[1].uncompressedSize = 0x7FFFFFF0u;
    items[2].name = "c.txt";
    items[2].data = "lost";
    test::LogCapture log;
    ArchivePtr archive = mountZip(buildZip(items));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERR: Zip entry runs past the end of the file: b.txt\r\n");
    ASSERT_EQ(archive->getFileCount(), 1u);
    EXPECT_EQ(archive->findFile(u"a.txt"), 0);
}

TEST(ZipArchive, EveryTruncationIsReadSafely)
{
    std::vector<ZipItem> items(3);
    items[0].name = "one.txt";
    items[0].data = longText();
    items[0].method = ZipLocalHeader::Deflated;
    items[1].name = "two.txt";
    items[1].data = "two";
    items[1].descriptor = true;
    items[2].name = "three.txt";
    items[2].data = "three";
    const std::string zip = buildZip(items);
    test::LogCapture log;
    // Every prefix length from 0 to the full size, inclusive, must still mount. Any entry that
    // opens must read exactly getSize bytes.
    for (std::size_t length = 0; length <= zip.size(); ++length) {
        SCOPED_TRACE(length);
        ArchivePtr archive = mountZip(zip.substr(0, length));
        ASSERT_TRUE(archive);
        u32 opened = 0;
        for (u32 i = 0; i < archive->getFileCount(); ++i) {
            FilePtr file = FilePtr::adopt(archive->openFile(i));
            if (!file)
                continue;
            ++opened;
            const std::string content = readAll(file.get());
            EXPECT_EQ(content.size(), static_cast<std::size_t>(file->getSize()));
        }
        // Only the whole archive gives all three entries; every cut-short copy lists at most two.
        if (length == zip.size())
            EXPECT_EQ(opened, 3u);
        else
            EXPECT_LE(archive->getFileCount(), 2u);
    }
}

TEST(ZipArchive, PathPrefixIsPutInFrontOfNamesThatLackIt)
{
    std::vector<ZipItem> items(2);
    items[0].name = "data/a.txt";
    items[0].data = "a";
    items[1].name = "a.txt";
    items[1].data = "top";
    ArchivePtr archive = mountZip(buildZip(items));
    // openFile tries the prefix in front of a name that lacks it, so "a.txt" opens data/a.txt,
    // while "data/a.txt" is used as given.
    archive->setPathPrefix(u"data/");
    FilePtr prefixed = FilePtr::adopt(archive->openFile(stringw(u"a.txt")));
    ASSERT_TRUE(prefixed);
    EXPECT_EQ(readAll(prefixed.get()), "a");
    FilePtr full = FilePtr::adopt(archive->openFile(stringw(u"data/a.txt")));
    ASSERT_TRUE(full);
    EXPECT_EQ(readAll(full.get()), "a");
    // findFile takes names as they are.
    EXPECT_EQ(archive->findFile(u"a.txt"), 0);
}

TEST(ZipArchive, StoredEntryOutlivesItsArchive)
{
    std::vector<ZipItem> items(1);
    items[0].name = "kept.txt";
    items[0].data = "still readable";
    ArchivePtr archive = mountZip(buildZip(items));
    FilePtr file = FilePtr::adopt(archive->openFile(0u));
    ASSERT_TRUE(file);
    // The last archive reference is dropped before the read, and the opened stored file still
    // returns its content.
    archive.reset();
    EXPECT_EQ(readAll(file.get()), "still readable");
}

TEST(ZipArchiveLoader, RecognisesNamesAndContent)
{
    ZipArchiveLoader loader(nullptr);
    struct NameCase
    {
        const char16_t* path;
        bool accepted;
    };
    // Only .zip and .pk3 endings are accepted, in any letter case. A ".zip" on a folder earlier in
    // the path does not count, and neither does a bare "zip", a longer extension or an empty
    // extension.
    const NameCase names[] = {
        {u"a.zip", true},      {u"a.ZIP", true},       {u"a.Pk3", true},  {u"dir.zip/a.pk3", true},
        {u"dir.zip/a", false}, {u"dir.zip\\a", false}, {u"zip", false},   {u"a.qca", false},
        {u"a.zipx", false},    {u"a.", false},         {u"", false},      {u"C:\\x\\b.zip", true},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(loader.canLoadByName(c.path), c.accepted) << stringw(c.path).size();

    struct ContentCase
    {
        std::string bytes;
        bool accepted;
    };
    // Content is accepted only when it starts with the four bytes of the local header signature;
    // another signature, three bytes or an empty file are refused.
    const ContentCase contents[] = {
        {std::string("PK\x03\x04", 4), true},
        {std::string("PK\x03\x04rest", 8), true},
        {std::string("PK\x05\x06", 4), false},
        {std::string("PK\x03", 3), false},
        {std::string("QCA\0", 4), false},
        {std::string(), false},
    };
    for (const ContentCase& c : contents) {
        FilePtr file = FilePtr::adopt(memoryFile(c.bytes));
        EXPECT_EQ(loader.probe(file.get()), c.accepted) << c.bytes.size();
    }
    EXPECT_EQ(loader.createFromFile(nullptr, nullptr), nullptr);
    EXPECT_EQ(loader.createFromName(u"any.zip", nullptr), nullptr); // no file system to open it

    // Not a zip, taken by its name or handed over directly: no entries.
    FilePtr notZip = FilePtr::adopt(memoryFile("plain text, not a zip"));
    // The file is left away from its start before it is handed over.
    notZip->seek(5);
    ArchivePtr empty = ArchivePtr::adopt(loader.createFromFile(notZip.get(), "ignored"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getFileCount(), 0u);
    // The test's reference plus one taken by the archive.
    EXPECT_EQ(notZip->getReferenceCount(), 2);
}

TEST(ZipArchiveLoader, MountsThroughTheFileSystem)
{
    test::ScratchFolder folder(true);
    std::vector<ZipItem> items(1);
    items[0].name = "scenes/Logos.qscn";
    items[0].data = "<scene/>";
    const std::string zip = buildZip(items);
    std::ofstream("content.pk3", std::ios::binary) << zip;
    std::ofstream("content.bin", std::ios::binary) << zip;

    // FileSystem is reference counted: it is created with one reference and released at the end.
    FileSystem* fileSystem = new FileSystem(nullptr);
    test::LogCapture log;
    IMountedArchive* byName = fileSystem->addArchive(stringw(u"content.pk3"), nullptr);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getTypeName(), stringw(u"zip"));
    EXPECT_EQ(byName->getArchivePath(), stringw(u"content.pk3"));
    // No loader takes ".bin" by name; the zip loader knows the content.
    IMountedArchive* byContent = fileSystem->addArchive(stringw(u"content.bin"), nullptr);
    ASSERT_NE(byContent, nullptr);
    EXPECT_EQ(byContent->getTypeName(), stringw(u"zip"));
    EXPECT_EQ(fileSystem->addArchive(stringw(u"missing.zip"), nullptr), nullptr);
    // The two successful mounts log nothing, so the missing file gives the only line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERR: Could not create archive for: missing.zip\r\n");

    // The scene is found through the mounted archives, with the file system searched by name.
    IInputFile* file = fileSystem->createReadFile(u"scenes/Logos.qscn");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readAll(file), "<scene/>");
    file->release();
    EXPECT_TRUE(fileSystem->fileExists(u"scenes/Logos.qscn", true));
    fileSystem->release();
}

} // namespace
} // namespace qe
