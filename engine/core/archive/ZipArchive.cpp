/*
 * Mounts a zip file by walking its local headers from the file's current position, keeping one
 * entry per header and sorting the entries by name afterwards. The central directory is read only
 * when a header defers its CRC and sizes to a data descriptor. Its records are sorted by local
 * header offset, binary-searched during the scan, and discarded once the scan ends. Opening an
 * entry checks its sizes and CRC-32. Stored data is hashed in pieces and then served through a
 * window onto the zip file, while deflated data is inflated whole with zlib into a memory file.
 */
#include "engine/core/archive/ZipArchive.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/WindowReadFile.h"
#include "engine/core/system/Logger.h"

#include <zlib.h>

#include <limits>
#include <memory>
#include <new>

namespace qe {

namespace {

constexpr u32 kCentralRecordSignature = 0x02014B50u;
constexpr u32 kCentralRecordSize = 46;
constexpr u32 kEndRecordSignature = 0x06054B50u;
constexpr u32 kEndRecordSize = 22;
constexpr u32 kMaxCommentLength = 0xFFFFu;
constexpr u32 kDataDescriptorSignature = 0x08074B50u;
// The descriptor's CRC and sizes, with or without its optional signature.
constexpr u32 kDataDescriptorSize = 12;

// An uncompressed size above this could not be passed as the s32 size that reads and memory files
// take.
constexpr s32 kMaxFileSize = std::numeric_limits<s32>::max();

ZipLocalHeader parseLocalHeader(const u8* raw)
{
    ZipLocalHeader header;
    header.signature = readU32Le(raw);
    header.versionNeeded = readU16Le(raw + 4);
    header.flags = readU16Le(raw + 6);
    header.compressionMethod = readU16Le(raw + 8);
    header.modificationTime = readU16Le(raw + 10);
    header.modificationDate = readU16Le(raw + 12);
    header.crc32 = readU32Le(raw + 14);
    header.compressedSize = readU32Le(raw + 18);
    header.uncompressedSize = readU32Le(raw + 22);
    header.nameLength = readU16Le(raw + 26);
    header.extraLength = readU16Le(raw + 28);
    return header;
}

// Each byte widened by sign extension, as the engine's narrow text widens.
stringw widenName(const u8* bytes, u32 length, wchar* units)
{
    // Example: byte 0x41 stays U+0041, while byte 0xE9 becomes -23 as a signed char and so U+FFE9.
    // units must hold at least length wchars.
    for (u32 i = 0; i < length; ++i)
        units[i] = static_cast<wchar>(static_cast<s16>(static_cast<signed char>(bytes[i])));
    stringw name;
    name.assign(units, static_cast<s32>(length));
    return name;
}

void logDamaged(const stringw& name)
{
    logLine(LogLevel::ERR, "Zip entry is damaged: ", name);
}

} // namespace

CVirtualFilesReaderZip::CVirtualFilesReaderZip(IInputFile* file) : SortedArchive(file, u"zip")
{
    scanLocalHeaders();
    // The scan yields entries in file order, but findFile needs them sorted by name.
    m_entries.sort();
    // Only the scan needs the central directory.
    m_centralRecords.clear();
}

void CVirtualFilesReaderZip::scanLocalHeaders()
{
    const s64 fileSize = m_file->getSize();
    // Both buffers fit the longest name a u16 length allows, so every header's name fits without
    // reallocating.
    std::unique_ptr<u8[]> nameBytes(new (std::nothrow) u8[0xFFFFu]);
    std::unique_ptr<wchar[]> nameUnits(new (std::nothrow) wchar[0xFFFFu]);
    if (!nameBytes || !nameUnits)
        return;
    for (;;) {
        const s32 headerStart = m_file->getPosition();
        u8 raw[ZipLocalHeader::kSize];
        if (headerStart < 0 || m_file->read(raw, ZipLocalHeader::kSize) != static_cast<s32>(ZipLocalHeader::kSize))
            return;
        ZipEntry entry;
        entry.header = parseLocalHeader(raw);
        // Anything else, the central directory included, ends the scan.
        if (entry.header.signature != ZipLocalHeader::kSignature)
            return;
        const u32 nameLength = entry.header.nameLength;
        const s32 nameRead = m_file->read(nameBytes.get(), static_cast<s32>(nameLength));
        // A short read keeps what was read, so the log line below can still show the name. The
        // length mismatch is rejected further down.
        entry.name = widenName(nameBytes.get(), nameRead > 0 ? static_cast<u32>(nameRead) : 0, nameUnits.get());
        const s32 lastSlash = entry.name.findLast(u'/');
        // Example: "a/b/c.png" gets the folder "a/b". A name with no slash, or only a leading one,
        // keeps an empty folder.
        if (lastSlash > 0)
            entry.folder = entry.name.subString(0, lastSlash);

        if (entry.header.flags & ZipLocalHeader::kFlagDataDescriptor) {
            // The header's CRC and sizes are placeholders; the real ones
            // follow the data, which cannot be found without them. The
            // central directory has them too.
            const CentralRecord* record = findCentralRecord(static_cast<u32>(headerStart));
            if (!record) {
                logLine(LogLevel::ERR, "Zip entry sizes cannot be read: ", entry.name);
                return;
            }
            entry.header.crc32 = record->crc32;
            entry.header.compressedSize = record->compressedSize;
            entry.header.uncompressedSize = record->uncompressedSize;
        }

        // Computed in s64 so that the header offset plus the name, extra and compressed sizes
        // cannot wrap before the comparison with the file size.
        const s64 dataOffset = static_cast<s64>(headerStart) + ZipLocalHeader::kSize + nameLength +
                               entry.header.extraLength;
        const s64 dataEnd = dataOffset + entry.header.compressedSize;
        if (nameRead != static_cast<s32>(nameLength) || dataEnd > fileSize) {
            logLine(LogLevel::ERR, "Zip entry runs past the end of the file: ", entry.name);
            return;
        }
        // Example: a header at 0 with a 10-byte name and no extra field puts the data at 30 + 10 =
        // 40.
        entry.dataOffset = static_cast<u32>(dataOffset);
        entry.dataSize = entry.header.compressedSize;
        const bool hasDescriptor = (entry.header.flags & ZipLocalHeader::kFlagDataDescriptor) != 0;
        // The entry is kept even if reading the descriptor below then fails and ends the scan.
        m_entries.push_back(entry);

        s64 next = dataEnd;
        if (hasDescriptor) {
            // The descriptor may or may not start with its own signature.
            u8 signature[4];
            if (!m_file->seek(static_cast<s32>(dataEnd)) || m_file->read(signature, 4) != 4)
                return;
            // Example: data ending at 500 with a signed descriptor puts the next header at 500 +
            // 12 + 4 = 516, or at 512 without the signature.
            next += kDataDescriptorSize + (readU32Le(signature) == kDataDescriptorSignature ? 4 : 0);
        }
        // The seek is needed even without a descriptor, because the data itself was never read.
        if (next > fileSize || !m_file->seek(static_cast<s32>(next)))
            return;
    }
}

bool CVirtualFilesReaderZip::loadCentralDirectory()
{
    if (m_centralDirectoryLoaded)
        return !m_centralRecords.empty();
    m_centralDirectoryLoaded = true;

    // The end record sits in the last 22 bytes, or further up when the
    // archive has a comment.
    const u32 fileSize = static_cast<u32>(m_file->getSize());
    if (fileSize < kEndRecordSize)
        return false;
    // Example: a 1000-byte file is read whole, while a 100000-byte file gives its last 65557
    // bytes, starting at 34443.
    const u32 tailLength = fileSize < kEndRecordSize + kMaxCommentLength ? fileSize : kEndRecordSize + kMaxCommentLength;
    const u32 tailStart = fileSize - tailLength;
    std::unique_ptr<u8[]> tail(new (std::nothrow) u8[tailLength]);
    if (!tail || !m_file->seek(static_cast<s32>(tailStart)) ||
        m_file->read(tail.get(), static_cast<s32>(tailLength)) != static_cast<s32>(tailLength))
        return false;
    u32 directoryOffset = 0;
    u32 directorySize = 0;
    bool found = false;
    // Scans backward from the last place a full 22-byte record fits, so the record nearest the end
    // wins. Example: a 100-byte tail tries i = 78 first, then down to 0.
    for (u32 i = tailLength - kEndRecordSize + 1; i-- > 0;) {
        const u8* record = tail.get() + i;
        if (readU32Le(record) != kEndRecordSignature)
            continue;
        const u32 endOffset = tailStart + i;
        const u32 commentLength = readU16Le(record + 20);
        directorySize = readU32Le(record + 12);
        directoryOffset = readU32Le(record + 16);
        // A signature match is accepted only if its comment fits in the tail and the directory it
        // names lies wholly before it. Otherwise the search goes on further up.
        if (i + kEndRecordSize + commentLength <= tailLength && directoryOffset <= endOffset &&
            directorySize <= endOffset - directoryOffset) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    // At least one byte is allocated. An empty directory then reads zero bytes, yields no records,
    // and the function returns false.
    std::unique_ptr<u8[]> directory(new (std::nothrow) u8[directorySize ? directorySize : 1]);
    if (!directory || !m_file->seek(static_cast<s32>(directoryOffset)) ||
        m_file->read(directory.get(), static_cast<s32>(directorySize)) != static_cast<s32>(directorySize))
        return false;
    u32 at = 0;
    // Each record is 46 fixed bytes followed by a name, an extra field and a comment, whose
    // lengths sit at offsets 28, 30 and 32. The walk stops at the first wrong signature, or after
    // keeping a record whose variable part runs past the directory.
    while (directorySize - at >= kCentralRecordSize) {
        const u8* record = directory.get() + at;
        if (readU32Le(record) != kCentralRecordSignature)
            break;
        CentralRecord central;
        central.crc32 = readU32Le(record + 16);
        central.compressedSize = readU32Le(record + 20);
        central.uncompressedSize = readU32Le(record + 24);
        central.localHeaderOffset = readU32Le(record + 42);
        m_centralRecords.push_back(central);
        at += kCentralRecordSize + readU16Le(record + 28) + readU16Le(record + 30) + readU16Le(record + 32);
        if (at > directorySize)
            break;
    }
    // Sorted by local header offset for the lower-bound search in findCentralRecord.
    m_centralRecords.sort();
    return !m_centralRecords.empty();
}

const CVirtualFilesReaderZip::CentralRecord* CVirtualFilesReaderZip::findCentralRecord(u32 localHeaderOffset)
{
    if (!loadCentralDirectory())
        return nullptr;
    // Lower-bound search: low ends at the first record whose offset is not below the one sought,
    // and that record is then tested for an exact match.
    u32 low = 0;
    u32 high = m_centralRecords.size();
    while (low < high) {
        const u32 middle = low + (high - low) / 2;
        if (m_centralRecords[middle].localHeaderOffset < localHeaderOffset)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < m_centralRecords.size() && m_centralRecords[low].localHeaderOffset == localHeaderOffset)
        return &m_centralRecords[low];
    return nullptr;
}

IInputFile* CVirtualFilesReaderZip::openFile(u32 index)
{
    if (index >= m_entries.size())
        return nullptr;
    const ZipEntry& entry = m_entries[index];
    switch (entry.header.compressionMethod) {
    case ZipLocalHeader::Stored:
        // Stored data is kept as is, so differing sizes mean the header is damaged.
        if (entry.header.compressedSize != entry.header.uncompressedSize) {
            logDamaged(entry.name);
            return nullptr;
        }
        // The whole entry is read once to check its CRC before the window is returned, so a stored
        // entry costs one full read on every open.
        if (!storedDataMatchesCrc(entry))
            return nullptr;
        return new WindowReadFile(m_file, static_cast<s32>(entry.dataOffset), static_cast<s32>(entry.dataSize),
                                  entry.name);
    case ZipLocalHeader::Deflated:
        return inflateEntry(entry);
    default:
        logLine(LogLevel::ERR, "File has unsupported compression method: ", entry.name);
        return nullptr;
    }
}

bool CVirtualFilesReaderZip::storedDataMatchesCrc(const ZipEntry& entry)
{
    // Hashing in 64 KiB pieces bounds memory whatever the entry's size.
    constexpr u32 kPiece = 64 * 1024;
    std::unique_ptr<u8[]> piece(new (std::nothrow) u8[kPiece]);
    if (!piece)
        return false;
    if (!m_file->seek(static_cast<s32>(entry.dataOffset))) {
        logDamaged(entry.name);
        return false;
    }
    uLong crc = crc32(0, nullptr, 0);
    u32 left = entry.dataSize;
    while (left > 0) {
        const u32 count = left < kPiece ? left : kPiece;
        if (m_file->read(piece.get(), static_cast<s32>(count)) != static_cast<s32>(count)) {
            logDamaged(entry.name);
            return false;
        }
        crc = crc32(crc, piece.get(), count);
        left -= count;
    }
    if (static_cast<u32>(crc) != entry.header.crc32) {
        logLine(LogLevel::ERR, "Zip entry failed its CRC check: ", entry.name);
        return false;
    }
    return true;
}

IInputFile* CVirtualFilesReaderZip::inflateEntry(const ZipEntry& entry)
{
    const u32 packedSize = entry.header.compressedSize;
    const u32 size = entry.header.uncompressedSize;
    // No deflate stream expands further, so a larger claim is a lie, and
    // refusing it keeps a hostile header from asking for a huge block.
    if (size > static_cast<u32>(kMaxFileSize) || static_cast<u64>(size) > static_cast<u64>(packedSize) * kMaxDeflateRatio) {
        logDamaged(entry.name);
        return nullptr;
    }
    u8* output = new (std::nothrow) u8[size ? size : 1];
    u8* input = new (std::nothrow) u8[packedSize ? packedSize : 1];
    if (!output || !input) {
        delete[] output;
        delete[] input;
        return nullptr;
    }
    if (!m_file->seek(static_cast<s32>(entry.dataOffset)) ||
        m_file->read(input, static_cast<s32>(packedSize)) != static_cast<s32>(packedSize)) {
        delete[] output;
        delete[] input;
        logDamaged(entry.name);
        return nullptr;
    }

    z_stream stream = {};
    stream.next_in = input;
    stream.avail_in = packedSize;
    stream.next_out = output;
    stream.avail_out = size;
    // Negative window bits: a raw deflate stream, as zip stores it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        delete[] output;
        delete[] input;
        return nullptr;
    }
    // With all input present and an output of exactly the claimed size, Z_FINISH inflates in one
    // call. A stream that needs more room stops without Z_STREAM_END.
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    delete[] input;
    // Anything but a stream that ends at exactly the stated size is damage:
    // a short stream would leave bytes undefined, a long one is cut.
    if (result != Z_STREAM_END || produced != size) {
        delete[] output;
        logDamaged(entry.name);
        return nullptr;
    }
    if (static_cast<u32>(crc32(crc32(0, nullptr, 0), output, size)) != entry.header.crc32) {
        delete[] output;
        logLine(LogLevel::ERR, "Zip entry failed its CRC check: ", entry.name);
        return nullptr;
    }
    return new BufferReadFile(output, static_cast<s32>(size), entry.name, true);
}

IInputFile* CVirtualFilesReaderZip::openFile(const stringw& name)
{
    // Example: with the prefix "data/", "a.png" opens "data/a.png", and "data/a.png" is looked up
    // as given. With no prefix, every name is used unchanged.
    const bool lacksPrefix = !m_prefix.empty() && !name.equalsPrefix(m_prefix, m_prefix.size());
    return openByName(lacksPrefix ? m_prefix + name : name);
}

} // namespace qe
