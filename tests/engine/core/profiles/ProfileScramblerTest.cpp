/*
 * Tests the scrambler that turns profile content into stored bytes and back. With a key, each
 * content byte is XORed with the key, which cycles over the whole file, and a four-byte
 * little-endian CRC-32 of the plain content follows. With an empty key, the stored bytes are the
 * content itself. Helpers push strings through write and read using memory files, and a recording
 * file logs read sizes and can report a false size.
 */
#include "engine/core/profiles/ProfileScrambler.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/Crc32.h"
#include "engine/core/io/MemoryFile.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qe {
namespace {

// Bytes that differ from their neighbours and from the key, so that a key
// applied at the wrong position shows.
std::string content(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Writes plain through the scrambler into a memory file, rewinds it and returns everything stored.
std::string stored(const std::string& plain, const string& key)
{
    RefPtr<IInputFile> in = RefPtr<IInputFile>::adopt(test::memoryFile(plain));
    RefPtr<MemoryFile> out = makeRef<MemoryFile>(stringw(u"stored"), 1024);
    EXPECT_TRUE(ProfileScrambler(key).write(in.get(), out.get()));
    out->seek(0);
    return test::readAll(out.get());
}

// A read file over bytes that records the size of every read and may claim
// another size than it has.
class RecordingFile : public BufferReadFile
{
public:
    // Reads come from a copy of bytes of its real length, but getSize reports claimedSize, so a
    // test can show how the reader plans its reads from the size it is told.
    RecordingFile(const std::string& bytes, s32 claimedSize)
        : BufferReadFile(copyOf(bytes), static_cast<s32>(bytes.size()), stringw(u"stored"), true),
          m_claimedSize(claimedSize)
    {
    }

    s32 read(void* buffer, s32 count) override
    {
        reads.push_back(count);
        return BufferReadFile::read(buffer, count);
    }
    s32 getSize() const override { return m_claimedSize; }

    std::vector<s32> reads;

private:
    static u8* copyOf(const std::string& bytes)
    {
        u8* block = new u8[bytes.size() + 1];
        bytes.copy(reinterpret_cast<char*>(block), bytes.size());
        return block;
    }

    s32 m_claimedSize;
};

struct ReadBack
{
    ProfileCheck check;
    std::string content;
};

ReadBack readBack(const std::string& storedBytes, const string& key, bool asIs = false)
{
    RefPtr<IInputFile> in = RefPtr<IInputFile>::adopt(test::memoryFile(storedBytes));
    RefPtr<MemoryFile> out = makeRef<MemoryFile>(stringw(u"content"), 1024);
    const ProfileCheck check = ProfileScrambler(key).read(in.get(), out.get(), asIs);
    out->seek(0);
    return {check, test::readAll(out.get())};
}

TEST(ProfileScrambler, RoundTripsAcrossBlockSizes)
{
    for (const char* key : {"", "k", "0123456789abcdef"}) {
        // Sizes around 4096 cover an empty file, a single block, an exact block and content that
        // spills into a second block.
        for (const std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 5000u, 9000u}) {
            SCOPED_TRACE(std::string("key \"") + key + "\", size " + std::to_string(size));
            const std::string plain = content(size);
            const std::string bytes = stored(plain, string(key));
            // storedSize must predict the written length for every key and size.
            EXPECT_EQ(static_cast<s64>(bytes.size()), ProfileScrambler(string(key)).storedSize(static_cast<s32>(size)));
            const ReadBack back = readBack(bytes, string(key));
            // An empty key gives Unchecked, since there is no check value to test.
            EXPECT_EQ(back.check, *key ? ProfileCheck::Passed : ProfileCheck::Unchecked);
            EXPECT_EQ(back.content, plain);
        }
    }
}

TEST(ProfileScrambler, KeyCyclesOverTheWholeFileAndTheCheckValueFollows)
{
    // 4096 is not a multiple of 3: restarting the key at the second block
    // would show.
    const string key("abc");
    const std::string plain = content(5000);
    const std::string bytes = stored(plain, key);
    // 5000 content bytes plus the four-byte check value.
    ASSERT_EQ(bytes.size(), 5004u);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // With three key bytes, byte 4096 takes key byte 4096 % 3 = 1 ('b'); a key restarted at
        // the block would give 'a'.
        if (static_cast<char>(plain[i] ^ key[static_cast<u32>(i % 3)]) != bytes[i]) {
            ADD_FAILURE() << "byte " << i << " is not scrambled with key byte " << i % 3;
            break;
        }
    }
    // The CRC is taken from seed 0 over the plain content, not the stored bytes, and sits right
    // after the content at offset 5000.
    const u32 crc = crc32Update(0, plain.data(), static_cast<u32>(plain.size()));
    EXPECT_EQ(readU32Le(reinterpret_cast<const u8*>(bytes.data()) + 5000), crc);
}

TEST(ProfileScrambler, AFileOf4100BytesIsOneBlockAndTheCheckValue)
{
    const string key("key");
    const std::string plain = content(4096);
    RecordingFile file(stored(plain, key), 4100);
    RefPtr<MemoryFile> out = makeRef<MemoryFile>(stringw(u"content"), 1024);
    EXPECT_EQ(ProfileScrambler(key).read(&file, out.get(), false), ProfileCheck::Passed);
    // 4100 = 4096 content bytes + 4 check bytes: the content is read in one 4096-byte read and the
    // check value in a separate read.
    EXPECT_EQ(file.reads, (std::vector<s32>{4096, ProfileScrambler::kTrailerSize}));
    EXPECT_EQ(out->getSize(), 4096);
}

TEST(ProfileScrambler, DamageFailsTheCheck)
{
    const string key("0123456789abcdef");
    const std::string good = stored(content(5000), key);
    const struct
    {
        const char* name;
        std::function<std::string()> make;
    } rows[] = {
        {"first byte changed",
         [&] {
             std::string b = good;
             b[0] ^= 1;
             return b;
         }},
        {"byte of the second block changed",
         [&] {
             std::string b = good;
             // Offset 4500 lies in the second 4096-byte block.
             b[4500] ^= 0x80;
             return b;
         }},
        {"check value changed",
         [&] {
             std::string b = good;
             // Offsets 5000 to 5003 hold the check value.
             b[5002] ^= 1;
             return b;
         }},
        {"last byte missing", [&] { return good.substr(0, good.size() - 1); }},
        {"empty", [] { return std::string(); }},
        {"one byte", [] { return std::string("x"); }},
        {"three bytes", [] { return std::string("\0\0\0", 3); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readBack(row.make(), key).check, ProfileCheck::Failed);
    }
    // Only the check value: empty content, whose CRC-32 is 0.
    EXPECT_EQ(readBack(std::string(4, '\0'), key).check, ProfileCheck::Passed);
}

TEST(ProfileScrambler, PlainReadsCopyTheBytesUnchecked)
{
    const std::string bytes = stored(content(300), string("key"));
    // As-is reading copies the stored bytes, check value included, and checks nothing.
    const ReadBack asIs = readBack(bytes, string("key"), true);
    EXPECT_EQ(asIs.check, ProfileCheck::Unchecked);
    EXPECT_EQ(asIs.content, bytes);

    // Without a key even a three-byte file is just content.
    const ReadBack unkeyed = readBack("abc", string());
    EXPECT_EQ(unkeyed.check, ProfileCheck::Unchecked);
    EXPECT_EQ(unkeyed.content, "abc");
    // Without a key, writing also leaves the bytes unchanged.
    EXPECT_EQ(stored("abc", string()), "abc");
}

TEST(ProfileScrambler, OversizedFilesAreNotRead)
{
    RecordingFile file("<Profiles/>", ProfileScrambler::kMaxStoredSize + 1);
    RefPtr<MemoryFile> out = makeRef<MemoryFile>(stringw(u"content"), 1024);
    // A file claiming more than kMaxStoredSize is refused before any read, with Failed when keyed
    // and Unchecked without a key, and the output stays empty.
    EXPECT_EQ(ProfileScrambler(string("key")).read(&file, out.get(), false), ProfileCheck::Failed);
    EXPECT_EQ(ProfileScrambler(string()).read(&file, out.get(), false), ProfileCheck::Unchecked);
    EXPECT_TRUE(file.reads.empty());
    EXPECT_EQ(out->getSize(), 0);
}

TEST(ProfileScrambler, WritingReportsAFullOutput)
{
    RefPtr<IInputFile> in = RefPtr<IInputFile>::adopt(test::memoryFile(content(100)));
    // 100 content bytes need 104 stored bytes: 50 cannot hold the content, and 101 holds it but
    // not the check value, so both writes fail.
    for (const s32 room : {50, 101}) {
        SCOPED_TRACE(room);
        in->seek(0);
        BufferReadFile out(new u8[room], room, stringw(u"small"), true);
        EXPECT_FALSE(ProfileScrambler(string("key")).write(in.get(), &out));
    }
    in->seek(0);
    BufferReadFile out(new u8[104], 104, stringw(u"exact"), true);
    EXPECT_TRUE(ProfileScrambler(string("key")).write(in.get(), &out));
}

} // namespace
} // namespace qe
