/*
 * Mounts a packed archive by checking its plain header, then reading and validating every
 * scrambled table record, and serves each entry's bytes on request. create builds the archive and
 * lets readDescription fill the entries, then sorts them so that the name lookup in SortedArchive
 * can binary-search them. Scrambling is a repeating XOR whose key position is fixed by file
 * offset. keyCursorAt therefore lets openFile descramble one entry without reading the bytes
 * before it.
 */
#include "engine/core/archive/PackedArchive.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/BufferReadFile.h"

#include <memory>
#include <new>

namespace qe {

PackedArchive* PackedArchive::create(IInputFile* file, const char* password)
{
    if (!file)
        return nullptr;
    PackedArchive* archive = new PackedArchive(file, password);
    // Releasing drops the only reference, and the destructor then releases the file reference that
    // the constructor took.
    if (!archive->readDescription()) {
        archive->release();
        return nullptr;
    }
    // findFile binary-searches by name, so the table must be sorted before any entry is looked up.
    archive->m_entries.sort();
    return archive;
}

PackedArchive::PackedArchive(IInputFile* file, const char* password)
    : SortedArchive(file, u"qca"), m_key(password)
{
}

u32 PackedArchive::descramble(u8* data, u32 count, const string& key, u32 cursor)
{
    const u32 length = key.size();
    if (length == 0)
        return cursor;
    const u8* bytes = reinterpret_cast<const u8*>(key.c_str());
    // Example: with key "ab", cursor 1 and count 3, the bytes are XORed with 'b', 'a', 'b', and
    // the returned cursor is 0.
    for (u32 i = 0; i < count; ++i) {
        data[i] ^= bytes[cursor];
        if (++cursor == length)
            cursor = 0;
    }
    return cursor;
}

u32 PackedArchive::keyCursorAt(u32 position, u32 keyLength)
{
    // Key byte 0 belongs to the first byte after the header. Example: with a key of length 5 and
    // the table at offset 100, (100 - 16) % 5 = 4, so the table's first byte uses key byte 4.
    // Every caller here passes an offset at or past the header.
    return keyLength > 0 ? (position - kHeaderSize) % keyLength : 0;
}

bool PackedArchive::readDescription()
{
    // Every count, offset and size is checked against the file's size before
    // it is used, so a damaged or hostile file is refused rather than read
    // past its end or allowed to ask for absurd allocations.
    const s32 fileSize = m_file->getSize();
    u8 header[kHeaderSize];
    if (fileSize < static_cast<s32>(kHeaderSize) || !m_file->seek(0) ||
        m_file->read(header, kHeaderSize) != static_cast<s32>(kHeaderSize) || readU32Le(header) != kMagic)
        return false;
    const u32 size = static_cast<u32>(fileSize);
    const u32 tableOffset = readU32Le(header + 4);
    const u32 count = readU32Le(header + 8);
    if (tableOffset < kHeaderSize || tableOffset > size)
        return false;
    // Each record takes at least 10 bytes, so a count that could not fit even with empty names is
    // refused before anything is allocated. The u64 product cannot overflow. Example: 3 records at
    // offset 100 need a file of at least 130 bytes.
    if (static_cast<u64>(count) * kRecordFixedSize > size - tableOffset)
        return false;
    if (count == 0)
        return true;
    if (!m_file->seek(static_cast<s32>(tableOffset)))
        return false;

    // position mirrors the file's read position so that each read can be checked against size. It
    // never exceeds size because every advance is checked first.
    u32 cursor = keyCursorAt(tableOffset, m_key.size());
    u32 position = tableOffset;
    // Room for the longest possible name and the two numbers after it, and
    // for the widened name.
    constexpr u32 kLongestRest = 0xFFFFu + 8;
    std::unique_ptr<u8[]> record(new (std::nothrow) u8[kLongestRest]);
    std::unique_ptr<wchar[]> name(new (std::nothrow) wchar[0xFFFFu]);
    if (!record || !name)
        return false;
    for (u32 i = 0; i < count; ++i) {
        u8 lengthBytes[2];
        if (2 > size - position || m_file->read(lengthBytes, 2) != 2)
            return false;
        // The length is scrambled too. The cursor carries on through the length and the rest of
        // the record, which keeps the key in step with file offsets.
        cursor = descramble(lengthBytes, 2, m_key, cursor);
        position += 2;
        const u32 nameLength = static_cast<u32>(lengthBytes[0]) | (static_cast<u32>(lengthBytes[1]) << 8);
        const u32 rest = nameLength + 8;
        if (rest > size - position || m_file->read(record.get(), static_cast<s32>(rest)) != static_cast<s32>(rest))
            return false;
        cursor = descramble(record.get(), rest, m_key, cursor);
        position += rest;

        PackedArchiveEntry entry;
        entry.dataOffset = readU32Le(record.get() + nameLength);
        entry.dataSize = readU32Le(record.get() + nameLength + 4);
        // Written as a subtraction so that offset plus size cannot wrap. Example: offset 90 with
        // size 20 in a 100-byte file fails, since 20 > 10.
        if (entry.dataOffset > size || entry.dataSize > size - entry.dataOffset)
            return false;
        // Data never lies in the plain header.
        if (entry.dataSize > 0 && entry.dataOffset < kHeaderSize)
            return false;
        // Zero extension: the stored bytes are Latin-1.
        for (u32 c = 0; c < nameLength; ++c)
            name[c] = static_cast<wchar>(record[c]);
        entry.name.assign(name.get(), static_cast<s32>(nameLength));
        m_entries.push_back(entry);
    }
    return true;
}

IInputFile* PackedArchive::openFile(u32 index)
{
    if (index >= m_entries.size())
        return nullptr;
    const PackedArchiveEntry& entry = m_entries[index];
    if (entry.dataSize == 0)
        return nullptr;
    u8* block = new (std::nothrow) u8[entry.dataSize];
    if (!block)
        return nullptr;
    const s32 size = static_cast<s32>(entry.dataSize);
    if (!m_file->seek(static_cast<s32>(entry.dataOffset)) || m_file->read(block, size) != size) {
        delete[] block;
        return nullptr;
    }
    descramble(block, entry.dataSize, m_key, keyCursorAt(entry.dataOffset, m_key.size()));
    return new BufferReadFile(block, size, entry.name, true);
}

void PackedArchive::setPathPrefix(const stringw&)
{
}

} // namespace qe
