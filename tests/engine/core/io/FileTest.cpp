/*
 * Tests the engine's file classes through their input and output interfaces: a chunked in-memory
 * file, a read view over a fixed block, a window onto another input file, and read and write files
 * on disk. Most tests write or seek, then read back with readAll and compare the text, while
 * table-driven cases use SCOPED_TRACE so a failing row names itself. Reference counts are checked
 * where one object is seen through two interfaces and where a window holds its base file. Disk
 * tests run inside a ScratchFolder and cover missing names, appending, non-ASCII names, backslash
 * separators and the 2 GiB size limit.
 */
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/DiskWriteFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/io/WindowReadFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"


#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace qe {
namespace {

// Makes one read call for up to ask bytes and keeps exactly what came back. A zero or negative
// result gives an empty string, so a failed read or a read at the end compares equal to "". The
// string is sized first because read writes straight into text.data().
std::string readAll(IInputFile* file, s32 ask = 1000)
{
    std::string text(static_cast<std::size_t>(ask), '\0');
    const s32 got = file->read(text.data(), ask);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// ---------------------------------------------------------------- MemoryFile

TEST(MemoryFileTest, TenBytesInChunksOfFourTakeThreeChunks)
{
    // With chunks of 4, ten bytes fill chunks 0..3 and 4..7 and part of a third, so three chunks.
    // Before the first write there are none.
    MemoryFile file(u"mem", 4);
    EXPECT_EQ(file.getChunkCount(), 0u);
    EXPECT_EQ(file.write("0123456789", 10), 10);
    EXPECT_EQ(file.getChunkCount(), 3u);
    EXPECT_EQ(file.getSize(), 10);
    EXPECT_EQ(file.getPosition(), 10);

    // A target past the size fails and leaves the position where it was, while seeking exactly to
    // the size is allowed.
    EXPECT_FALSE(file.seek(11));
    EXPECT_EQ(file.getPosition(), 10);
    EXPECT_TRUE(file.seek(10));
    // A zero-length read at the end returns 0, even with a null buffer.
    EXPECT_EQ(file.read(nullptr, 0), 0);

    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(readAll(&file), "0123456789");
    EXPECT_EQ(file.getPosition(), 10);
}

TEST(MemoryFileTest, ChunksAreAddedWhenAWriteReachesTheCapacity)
{
    // Ending exactly on a chunk boundary already adds the next chunk.
    struct Case
    {
        // Length of the first write.
        s32 first;
        // Length of the second write, which starts where the first ended.
        s32 second;
        // Expected chunk count with chunks of 4 bytes.
        u32 chunks;
    };
    // Example: {4, 0, 2} ends on the first boundary, so a second chunk already exists. {3, 1, 2}
    // reaches the same 4 bytes in two writes and gets the same count. {1, 7, 3} ends at 8 and so
    // gets a third chunk.
    const Case cases[] = {
        {3, 0, 1}, {4, 0, 2}, {5, 0, 2}, {7, 0, 2}, {8, 0, 3},
        {3, 1, 2}, {2, 2, 2}, {4, 4, 3}, {1, 6, 2}, {1, 7, 3},
    };
    const char bytes[] = "abcdefghijklmnop";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.second);
        // A fresh file for each row keeps counts from carrying over between rows.
        MemoryFile file(u"mem", 4);
        EXPECT_EQ(file.write(bytes, c.first), c.first);
        EXPECT_EQ(file.write(bytes + c.first, c.second), c.second);
        EXPECT_EQ(file.getChunkCount(), c.chunks);
        EXPECT_EQ(file.getSize(), c.first + c.second);
        ASSERT_TRUE(file.seek(0));
        EXPECT_EQ(readAll(&file), std::string(bytes, static_cast<std::size_t>(c.first + c.second)));
    }
}

TEST(MemoryFileTest, ReadsAreCutToTheSizeAndCrossChunks)
{
    // Chunks of 3 make a read from position 2 cross boundaries: "cdefg" spans chunks 0, 1 and 2.
    MemoryFile file(u"mem", 3);
    ASSERT_EQ(file.write("abcdefghij", 10), 10);
    ASSERT_TRUE(file.seek(2));
    EXPECT_EQ(readAll(&file, 5), "cdefg");
    EXPECT_EQ(file.getPosition(), 7);
    // Asking for 100 bytes with 3 left returns only those 3. The next read, at the end, returns
    // nothing.
    EXPECT_EQ(readAll(&file, 100), "hij");
    EXPECT_EQ(readAll(&file, 100), "");
    EXPECT_EQ(file.getPosition(), 10);
    char byte = 0;
    // A negative length reads nothing.
    EXPECT_EQ(file.read(&byte, -1), 0);
}

TEST(MemoryFileTest, OverwritingInsideKeepsTheSize)
{
    MemoryFile file(u"mem", 4);
    ASSERT_EQ(file.write("0123456789", 10), 10);
    ASSERT_TRUE(file.seek(2));
    // Three bytes written at position 2 replace bytes 2..4 and leave the position at 5. Since 5 is
    // below 10, the size stays 10.
    EXPECT_EQ(file.write("xyz", 3), 3);
    EXPECT_EQ(file.getPosition(), 5);
    EXPECT_EQ(file.getSize(), 10);
    // Relative -5 from position 5 lands on 0.
    ASSERT_TRUE(file.seek(-5, true));
    EXPECT_EQ(readAll(&file), "01xyz56789");
}

TEST(MemoryFileTest, SeekTargetsOutsideZeroToSizeFail)
{
    MemoryFile file(u"mem", 4);
    ASSERT_EQ(file.write("012345", 6), 6);
    ASSERT_TRUE(file.seek(3));
    struct Case
    {
        // Seek argument, taken as an offset from the current position 3 when relative is set.
        s32 position;
        bool relative;
        // Expected return value of seek.
        bool ok;
        // Expected position afterwards. Failed seeks must leave it at 3.
        s32 after;
    };
    // With size 6, absolute targets 0..6 pass. Relative ones pass only where 3 + position stays in
    // 0..6, so -3 and 3 pass while -4 and 4 fail. The last two rows are the s32 maximum and
    // minimum, and both must fail rather than wrap around.
    const Case cases[] = {
        {-1, false, false, 3}, {7, false, false, 3}, {6, false, true, 6}, {0, false, true, 0},
        {-4, true, false, 3},  {4, true, false, 3},  {3, true, true, 6},  {-3, true, true, 0},
        {0x7fffffff, true, false, 3}, {static_cast<s32>(0x80000000u), true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << (c.relative ? " relative" : ""));
        // Every row starts from 3, so that a failure can be checked as an unchanged position.
        ASSERT_TRUE(file.seek(3));
        EXPECT_EQ(file.seek(c.position, c.relative), c.ok);
        EXPECT_EQ(file.getPosition(), c.after);
    }
}

TEST(MemoryFileTest, EmptyWritesAllocateNothing)
{
    MemoryFile file(u"mem", 4);
    // Zero length, negative length and null data all write nothing and, as the checks below show,
    // allocate no chunk.
    EXPECT_EQ(file.write("abc", 0), 0);
    EXPECT_EQ(file.write("abc", -3), 0);
    EXPECT_EQ(file.write(nullptr, 3), 0);
    EXPECT_EQ(file.getChunkCount(), 0u);
    EXPECT_EQ(file.getSize(), 0);
    EXPECT_EQ(file.getFileName(), stringw(u"mem"));
}

TEST(MemoryFileTest, ChunkSizeBelowOneIsTakenAsOne)
{
    // Chunk sizes 0 and -5 both become 1. Three bytes then take four chunks, because ending on a
    // chunk boundary already adds the next chunk.
    for (s32 chunkSize : {0, -5}) {
        MemoryFile file(u"mem", chunkSize);
        EXPECT_EQ(file.getChunkSize(), 1);
        EXPECT_EQ(file.write("abc", 3), 3);
        EXPECT_EQ(file.getChunkCount(), 4u);
        ASSERT_TRUE(file.seek(0));
        EXPECT_EQ(readAll(&file), "abc");
    }
}

// Runs out of memory after a given number of chunks.
class ShortMemoryFile : public MemoryFile
{
public:
    // chunksLeft is how many more chunk allocations may succeed.
    ShortMemoryFile(s32 chunkSize, u32 chunksLeft) : MemoryFile(u"short", chunkSize), m_chunksLeft(chunksLeft) {}

protected:
    // Returns null once the budget is spent. Otherwise it uses up one allocation and defers to the
    // base allocator.
    u8* allocateChunk() override
    {
        if (m_chunksLeft == 0)
            return nullptr;
        --m_chunksLeft;
        return MemoryFile::allocateChunk();
    }

private:
    // Remaining successful allocations; once it reaches 0 it stays there.
    u32 m_chunksLeft;
};

TEST(MemoryFileTest, FailedChunkAllocationLogsAndWritesNothing)
{
    test::LogCapture log;
    // Two chunks of 4 bytes: ten bytes need a third chunk, so that allocation fails.
    ShortMemoryFile file(4, 2);
    // The whole write returns 0 rather than a partial count, and size and position stay 0.
    EXPECT_EQ(file.write("0123456789", 10), 0);
    // The chunks allocated before the failure stay.
    EXPECT_EQ(file.getChunkCount(), 2u);
    EXPECT_EQ(file.getSize(), 0);
    EXPECT_EQ(file.getPosition(), 0);
    // Exactly one error line is logged, and its text is compared literally.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "ERR: Not enough memory for write data in virtualFile %s\r\n");

    // What fits in the chunks it has is still written.
    EXPECT_EQ(file.write("0123456", 7), 7);
    // Seven bytes end inside the second chunk, so no further allocation is needed.
    ASSERT_TRUE(file.seek(0));
    EXPECT_EQ(readAll(&file), "0123456");
}

TEST(MemoryFileTest, BothInterfacesShareOneCount)
{
    // The MemoryFile is both an IOutputFile and an IInputFile. addReference through one is seen
    // through the other, so there is a single count, starting at 1.
    MemoryFile* file = new MemoryFile(u"mem", 16);
    IOutputFile* out = file;
    IInputFile* in = file;
    out->addReference();
    EXPECT_EQ(in->getReferenceCount(), 2);
    EXPECT_EQ(out->write("hello", 5), 5);
    EXPECT_TRUE(in->seek(0));
    EXPECT_EQ(readAll(in), "hello");
    // release returns true only for the call that drops the count to zero. After it, neither
    // pointer may be used.
    EXPECT_FALSE(in->release());
    EXPECT_TRUE(out->release());
}

// ------------------------------------------------------------ BufferReadFile

TEST(BufferReadFileTest, ReadsAndWritesStayInsideTheBlock)
{
    char block[8];
    std::memcpy(block, "abcdefgh", 8);
    // false leaves the stack block with the caller. The file's size is the 8 bytes given.
    BufferReadFile file(block, 8, u"buffer", false);
    EXPECT_EQ(file.getSize(), 8);

    ASSERT_TRUE(file.seek(6));
    EXPECT_EQ(readAll(&file, 5), "gh");
    EXPECT_EQ(file.getPosition(), 8);
    EXPECT_EQ(readAll(&file, 5), "");

    ASSERT_TRUE(file.seek(6));
    // Writes are cut at the block's end: from position 6 only 2 of the 3 bytes fit, and at 8 none
    // fit. The size never grows.
    EXPECT_EQ(file.write("XYZ", 3), 2);
    EXPECT_EQ(file.getPosition(), 8);
    EXPECT_EQ(file.write("XYZ", 3), 0);
    EXPECT_EQ(file.getSize(), 8);
    EXPECT_EQ(std::string(block, 8), "abcdefXY");

    EXPECT_FALSE(file.seek(9));
    EXPECT_FALSE(file.seek(-1));
    EXPECT_EQ(file.getPosition(), 8);
    // Relative -8 from 8 lands on 0. The negative read and the empty write then leave the position
    // there.
    EXPECT_TRUE(file.seek(-8, true));
    EXPECT_EQ(file.read(block, -2), 0);
    EXPECT_EQ(file.write(block, 0), 0);
    EXPECT_EQ(file.getPosition(), 0);
}

TEST(BufferReadFileTest, FreesAnOwnedBlock)
{
    u8* block = new u8[4]{1, 2, 3, 4};
    // true hands the heap block to the file, which frees it when released.
    IInputFile* file = new BufferReadFile(block, 4, u"owned", true);
    u8 got[4] = {};
    EXPECT_EQ(file->read(got, 4), 4);
    EXPECT_EQ(got[3], 4);
    file->release(); // the leak checker sees the block freed
}

TEST(BufferReadFileTest, NullBlockOrNegativeSizeIsEmpty)
{
    char block[4] = {};
    // A null block with a positive size, and a real block with a negative size, both act as empty
    // files: nothing is read or written, and seek(1) fails.
    BufferReadFile none(nullptr, 16, u"none", false);
    BufferReadFile negative(block, -4, u"negative", false);
    for (BufferReadFile* file : {&none, &negative}) {
        EXPECT_EQ(file->getSize(), 0);
        EXPECT_EQ(file->read(block, 4), 0);
        EXPECT_EQ(file->write(block, 4), 0);
        EXPECT_FALSE(file->seek(1));
    }
}

// ------------------------------------------------------------ WindowReadFile

TEST(WindowReadFileTest, ShowsOnlyItsStretch)
{
    IInputFile* base = new BufferReadFile(const_cast<char*>("0123456789ABCDEFGHIJ"), 20, u"base", false);
    // The window starts at base offset 5 and is 10 bytes long, so it shows "56789ABCDE".
    WindowReadFile window(base, 5, 10, u"window");
    EXPECT_EQ(window.getSize(), 10);
    EXPECT_EQ(window.getFileName(), stringw(u"window"));
    // Window positions count from the window's start, so position 3 is base offset 8.
    EXPECT_EQ(readAll(&window, 3), "567");
    EXPECT_EQ(window.getPosition(), 3);
    EXPECT_EQ(readAll(&window), "89ABCDE");
    EXPECT_EQ(readAll(&window), "");

    // The window seeks before each read, so reads of the base in between
    // do not disturb it.
    ASSERT_TRUE(window.seek(2));
    // Moving the base to 18 between reads doesn't matter: window position 2 still reads base
    // offsets 7 and 8.
    ASSERT_TRUE(base->seek(18));
    EXPECT_EQ(readAll(&window, 2), "78");
    base->release();
}

TEST(WindowReadFileTest, SeeksClampToTheWindow)
{
    IInputFile* base = new BufferReadFile(const_cast<char*>("0123456789ABCDEFGHIJ"), 20, u"base", false);
    WindowReadFile window(base, 5, 10, u"window");
    // The caller's reference is dropped at once. The window's own reference keeps the base usable.
    base->release();

    struct Case
    {
        // Window position before the seek.
        s32 from;
        s32 position;
        bool relative;
        // Expected window position afterwards. Unlike MemoryFile, every seek here succeeds and is
        // clamped into 0..10.
        s32 after;
    };
    // Examples: absolute 15 clamps to 10, and relative -20 from 5 clamps to 0, while 3 + 4 lands
    // on 7 exactly. 9 + s32 max and 1 + s32 min clamp to 10 and 0 without wrapping.
    const Case cases[] = {
        {0, 15, false, 10}, {5, -20, true, 0}, {0, -1, false, 0}, {3, 4, true, 7},
        {9, 0x7fffffff, true, 10}, {1, static_cast<s32>(0x80000000u), true, 0}, {0, 10, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.position << (c.relative ? " relative" : ""));
        ASSERT_TRUE(window.seek(c.from));
        EXPECT_TRUE(window.seek(c.position, c.relative));
        EXPECT_EQ(window.getPosition(), c.after);
    }
    // After clamping to the end nothing is read. After clamping to the start the first byte read
    // is base offset 5.
    ASSERT_TRUE(window.seek(15));
    EXPECT_EQ(readAll(&window), "");
    ASSERT_TRUE(window.seek(-20, true));
    EXPECT_EQ(readAll(&window, 1), "5");
}

TEST(WindowReadFileTest, KeepsItsFileAliveAndReleasesIt)
{
    IInputFile* base = new BufferReadFile(const_cast<char*>("abcdef"), 6, u"base", false);
    // Building the window adds a reference to the base, so the count becomes 2.
    WindowReadFile* window = new WindowReadFile(base, 2, 3, u"w");
    EXPECT_EQ(base->getReferenceCount(), 2);
    base->release();
    // After the caller's release only the window's reference is left, and reads still work.
    EXPECT_EQ(readAll(window), "cde");
    window->release(); // the leak checker sees the base go with it
}

TEST(WindowReadFileTest, ShortFilesAndOddArguments)
{
    char byte = 0;
    // A null base gives a window that reads nothing.
    WindowReadFile empty(nullptr, 0, 10, u"empty");
    EXPECT_EQ(empty.read(&byte, 1), 0);

    // A window reaching past the end of its file reads what is there.
    IInputFile* base = new BufferReadFile(const_cast<char*>("abcdef"), 6, u"base", false);
    // The window covers offsets 4..13 of a 6-byte file, so it reads "ef", and the position
    // advances by the 2 bytes actually read.
    WindowReadFile longer(base, 4, 10, u"longer");
    EXPECT_EQ(readAll(&longer), "ef");
    EXPECT_EQ(longer.getPosition(), 2);

    // A negative offset and length give size 0.
    WindowReadFile negative(base, -3, -2, u"negative");
    EXPECT_EQ(negative.getSize(), 0);
    EXPECT_EQ(negative.read(&byte, 1), 0);

    // The window's end offset would not fit in s32, and the window still reads nothing.
    WindowReadFile huge(base, 0x7ffffff0, 0x7fffffff, u"huge");
    EXPECT_EQ(huge.read(&byte, 1), 0);
    EXPECT_EQ(longer.read(&byte, -1), 0);
    base->release();
}

// ------------------------------------------------------------- Disk files

TEST(DiskFileTest, EmptyOrMissingNamesDoNotOpen)
{
    test::ScratchFolder folder;
    // An empty name never opens: size 0, reads return 0, and even seek(0) fails.
    DiskReadFile empty(stringw{});
    EXPECT_FALSE(empty.isOpen());
    EXPECT_EQ(empty.getSize(), 0);
    char byte = 0;
    EXPECT_EQ(empty.read(&byte, 1), 0);
    EXPECT_FALSE(empty.seek(0));
    // create returns null, not an unopened object, for an empty name, a missing file and a folder.
    EXPECT_EQ(DiskReadFile::create(stringw{}), nullptr);
    EXPECT_EQ(DiskReadFile::create(folder.file(u"missing.bin")), nullptr);
    // A folder is no file, on every platform.
    EXPECT_EQ(DiskReadFile::create(test::toStringw(folder.path())), nullptr);

    EXPECT_EQ(DiskWriteFile::create(stringw{}, false), nullptr);
    // Opening for writing fails when the parent folder does not exist.
    EXPECT_EQ(DiskWriteFile::create(folder.file(u"no/such/folder.bin"), false), nullptr);
    // On a write file that failed to open, write returns 0 and the position is -1.
    DiskWriteFile closed(stringw{}, true);
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.write("x", 1), 0);
    EXPECT_EQ(closed.getPosition(), -1);
}

TEST(DiskFileTest, WriteAppendAndReadBack)
{
    test::ScratchFolder folder;
    const stringw path = folder.file(u"data.bin");

    // false creates or truncates the file; true, used below, appends to it.
    IOutputFile* out = DiskWriteFile::create(path, false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getFileName(), path);
    EXPECT_EQ(out->write("0123456789", 10), 10);
    EXPECT_EQ(out->getPosition(), 10);
    // Relative -4 from 10 lands on 6, so "xy" overwrites bytes 6 and 7, giving "012345xy89".
    EXPECT_TRUE(out->seek(-4, true));
    EXPECT_EQ(out->write("xy", 2), 2);
    EXPECT_FALSE(out->seek(-1));
    out->release();

    // Append mode adds "END" after the 10 existing bytes, so the file holds 13.
    out = DiskWriteFile::create(path, true);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("END", 3), 3);
    out->release();

    IInputFile* in = DiskReadFile::create(path);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getSize(), 13);
    EXPECT_EQ(in->getPosition(), 0);
    // After "0123" the position is 4. Relative +2 moves it to 6, so the next three bytes are
    // "xy8".
    EXPECT_EQ(readAll(in, 4), "0123");
    EXPECT_TRUE(in->seek(2, true));
    EXPECT_EQ(readAll(in, 3), "xy8");
    EXPECT_TRUE(in->seek(10));
    EXPECT_EQ(readAll(in), "END");
    // Both failed seeks leave the position at 13.
    EXPECT_FALSE(in->seek(-1));
    EXPECT_FALSE(in->seek(-20, true));
    EXPECT_EQ(in->getPosition(), 13);
    in->release();

    // "wb" truncates.
    out = DiskWriteFile::create(path, false);
    ASSERT_NE(out, nullptr);
    out->release();
    in = DiskReadFile::create(path);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getSize(), 0);
    in->release();
}

TEST(DiskFileTest, NonAsciiNameRoundTrip)
{
    test::ScratchFolder folder;
    // The name mixes accented Latin letters and CJK characters.
    const stringw path = folder.file(u"d\u00e4t\u00e4-\u6587\u4ef6.bin");
    IOutputFile* out = DiskWriteFile::create(path, false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("umlaut", 6), 6);
    out->release();

    // The OS sees the name itself, not some narrowed form of it.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / std::u16string(u"d\u00e4t\u00e4-\u6587\u4ef6.bin")));

    // The file opens under the same wide name, and getFileName reports that name unchanged.
    IInputFile* in = DiskReadFile::create(path);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getFileName(), path);
    EXPECT_EQ(readAll(in), "umlaut");
    in->release();
}

TEST(DiskFileTest, BackslashSeparatesFoldersOnEveryPlatform)
{
    test::ScratchFolder folder;
    // The folder must exist first, since create does not make folders.
    std::filesystem::create_directory(folder.path() / "sub");
    // The file is written with a backslash and read back with a forward slash, and both name the
    // same file.
    IOutputFile* out = DiskWriteFile::create(folder.file(u"sub\\x.bin"), false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->write("x", 1), 1);
    out->release();
    IInputFile* in = DiskReadFile::create(folder.file(u"sub/x.bin"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->getSize(), 1);
    in->release();
}

TEST(DiskFileTest, FilesOf2GiBOrMoreAreRefused)
{
    // Sparse files: no real disk space is used where the file system allows.
    test::ScratchFolder folder;
    // limit is 2^31 = 2147483648, one more than the largest s32.
    const s64 limit = s64(1) << 31;
    struct Case
    {
        const char16_t* name;
        s64 size;
        bool opens;
    };
    // below.bin is 2147483647 bytes, the largest size that fits in s32. The sizes at and above the
    // limit must not open.
    const Case cases[] = {{u"below.bin", limit - 1, true}, {u"at.bin", limit, false}, {u"above.bin", limit + 4096, false}};
    for (const Case& c : cases) {
        const std::filesystem::path path = folder.path() / std::u16string(c.name);
        {
            // One byte is written, then resize_file extends the file, and the added bytes read as
            // zeros.
            std::ofstream(path, std::ios::binary).put('Q');
            std::error_code error;
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.size), error);
            if (error)
                GTEST_SKIP() << "cannot make a large file here: " << error.message();
        }
        SCOPED_TRACE(testing::Message() << c.size);
        IInputFile* file = DiskReadFile::create(folder.file(c.name));
        EXPECT_EQ(file != nullptr, c.opens);
        if (file) {
            // The size is exactly 0x7fffffff. From 0x7ffffffe one zero byte remains, so asking for
            // 10 gives one '\0'. Relative +2 would pass the end, so it fails.
            EXPECT_EQ(file->getSize(), 0x7fffffff);
            EXPECT_TRUE(file->seek(0x7ffffffe));
            EXPECT_EQ(readAll(file, 10), std::string(1, '\0'));
            EXPECT_FALSE(file->seek(2, true));
            file->release();
        }
        // Each file is removed before the next, larger row is made.
        std::filesystem::remove(path);
    }
}

TEST(DiskFileTest, WindowOverADiskFile)
{
    test::ScratchFolder folder;
    {
        // The temporary stream is destroyed, and so flushed and closed, before the file is opened
        // for reading.
        std::ofstream(folder.path() / "w.bin", std::ios::binary) << "0123456789ABCDEF";
    }
    IInputFile* disk = DiskReadFile::create(folder.file(u"w.bin"));
    ASSERT_NE(disk, nullptr);
    // The window covers offsets 10..13, "ABCD". The disk file stays open through the window's
    // reference after the caller releases it.
    WindowReadFile window(disk, 10, 4, u"part");
    disk->release();
    EXPECT_EQ(readAll(&window), "ABCD");
    // Window position 1 is base offset 11, so two bytes give "BC".
    ASSERT_TRUE(window.seek(1));
    EXPECT_EQ(readAll(&window, 2), "BC");
}

} // namespace
} // namespace qe
