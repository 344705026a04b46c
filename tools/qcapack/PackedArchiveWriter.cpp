/*
 * Builds an archive in four steps: the constructor writes a zeroed header, each addEntry appends
 * the entry's scrambled data, and finish appends the scrambled table of records, then seeks back
 * and writes the real header. m_position is the file offset of the next byte. It supplies each
 * record's offset and the key cursor, so every write must pass through writeScrambled to keep it
 * true. m_failed latches any failure, and m_finished blocks adding entries after finish. check is
 * always called before any data is written, so an entry that is refused leaves no bytes behind.
 */
#include "tools/qcapack/PackedArchiveWriter.h"

#include "engine/core/archive/PackedArchive.h"
#include "engine/core/base/ByteOrder.h"

#include <cstring>
#include <limits>
#include <memory>

namespace qe {

namespace {

// Data is scrambled in copies of at most this size, so the caller's bytes stay unchanged and
// memory use stays bounded for any entry size.
constexpr u32 kPieceSize = 64 * 1024;
// Offsets and sizes pass through s32 values in the file interfaces, so the archive must stay below
// the largest s32.
constexpr u64 kMaxArchiveSize = static_cast<u64>(std::numeric_limits<s32>::max());

} // namespace

PackedArchiveWriter::PackedArchiveWriter(IOutputFile* out, const char* password) : m_out(out), m_key(password)
{
    // With no output the writer is marked failed and m_out stays null, which the destructor checks
    // before releasing.
    if (!m_out) {
        m_failed = true;
        return;
    }
    m_out->addReference();
    // A placeholder until finish knows the table's place and size.
    u8 header[PackedArchive::kHeaderSize] = {};
    // Offsets are counted from the start of the file, so a stream that does not start at position
    // 0 is marked failed.
    m_failed = m_out->getPosition() != 0 ||
               m_out->write(header, PackedArchive::kHeaderSize) != static_cast<s32>(PackedArchive::kHeaderSize);
    m_position = PackedArchive::kHeaderSize;
}

PackedArchiveWriter::~PackedArchiveWriter()
{
    if (m_out)
        m_out->release();
}

bool PackedArchiveWriter::isPackableName(const stringw& name)
{
    if (name.empty() || name.size() > 0xFFFFu)
        return false;
    u32 start = 0;
    // The loop runs one step past the end, so the last part is checked as if a "/" followed it.
    // "a//b" fails on the empty part at index 2, "../x" and "a/." fail on a dot part, and
    // ".hidden" or "a..b" pass.
    for (u32 i = 0; i <= name.size(); ++i) {
        if (i < name.size()) {
            const wchar unit = name[i];
            if (unit == 0 || unit > 0xFF || unit == u'\\' || unit == u':')
                return false;
            if (unit != u'/')
                continue;
        }
        const u32 length = i - start;
        if (length == 0)
            return false; // a leading "/" (absolute), "//" or a trailing "/"
        if (name[start] == u'.' && (length == 1 || (length == 2 && name[start + 1] == u'.')))
            return false;
        start = i + 1;
    }
    return true;
}

PackedArchiveWriter::Result PackedArchiveWriter::check(const stringw& name, u64 size) const
{
    // The order of the checks fixes which Result is reported: writer state, then name, then
    // emptiness, then size.
    if (m_failed || m_finished)
        return Result::WriteFailed;
    if (!isPackableName(name))
        return Result::BadName;
    if (size == 0)
        return Result::Empty;
    // The data, this entry's record and every record before it must fit.
    const u64 tableSize = m_tableSize + PackedArchive::kRecordFixedSize + name.size();
    if (m_position + size + tableSize > kMaxArchiveSize)
        return Result::TooLarge;
    return Result::Added;
}

bool PackedArchiveWriter::writeScrambled(const void* data, u32 size)
{
    std::unique_ptr<u8[]> piece(new u8[kPieceSize]);
    const u8* bytes = static_cast<const u8*>(data);
    // The key cursor is derived from the absolute file offset, so the scrambling depends on where
    // the bytes land. Applying the reader's descramble to the plain bytes gives the bytes that are
    // stored.
    u32 cursor = PackedArchive::keyCursorAt(m_position, m_key.size());
    while (size > 0) {
        const u32 count = size < kPieceSize ? size : kPieceSize;
        std::memcpy(piece.get(), bytes, count);
        // The cursor carries over from one piece to the next, so writing in pieces gives the same
        // bytes as one continuous pass.
        cursor = PackedArchive::descramble(piece.get(), count, m_key, cursor);
        if (m_out->write(piece.get(), static_cast<s32>(count)) != static_cast<s32>(count)) {
            m_failed = true;
            return false;
        }
        m_position += count;
        bytes += count;
        size -= count;
    }
    return true;
}

PackedArchiveWriter::Result PackedArchiveWriter::addEntry(const stringw& name, const void* data, u32 size)
{
    const Result result = check(name, size);
    if (result != Result::Added)
        return result;
    // The offset is taken before writing, because writeScrambled advances m_position.
    const u32 offset = m_position;
    if (!writeScrambled(data, size))
        return Result::WriteFailed;
    return addRecord(name, offset, size);
}

PackedArchiveWriter::Result PackedArchiveWriter::addEntry(const stringw& name, IInputFile* source)
{
    if (!source)
        return Result::WriteFailed;
    const s32 position = source->getPosition();
    const s32 size = source->getSize();
    if (position < 0 || position > size)
        return Result::WriteFailed;
    // Only the bytes from the current position to the end are stored: a source at position 10 of a
    // 100-byte file gives a 90-byte entry.
    const u32 total = static_cast<u32>(size - position);
    const Result result = check(name, total);
    if (result != Result::Added)
        return result;
    const u32 offset = m_position;
    std::unique_ptr<u8[]> piece(new u8[kPieceSize]);
    u32 left = total;
    while (left > 0) {
        const u32 count = left < kPieceSize ? left : kPieceSize;
        if (source->read(piece.get(), static_cast<s32>(count)) != static_cast<s32>(count)) {
            // Part of the entry is written already: the archive is spoilt.
            m_failed = true;
            return Result::WriteFailed;
        }
        if (!writeScrambled(piece.get(), count))
            return Result::WriteFailed;
        left -= count;
    }
    return addRecord(name, offset, total);
}

PackedArchiveWriter::Result PackedArchiveWriter::addRecord(const stringw& name, u32 offset, u32 size)
{
    // Records are added only after the data is fully written, so the table never names partial
    // data.
    m_records.push_back(Record{name, offset, size});
    m_tableSize += PackedArchive::kRecordFixedSize + name.size();
    return Result::Added;
}

bool PackedArchiveWriter::finish()
{
    if (m_failed || m_finished)
        return false;
    // m_finished is set before any write, so a second call returns false even if this one fails
    // partway.
    m_finished = true;
    const u32 tableOffset = m_position;
    for (const Record& record : m_records) {
        const u32 length = record.name.size();
        std::unique_ptr<u8[]> bytes(new u8[length + PackedArchive::kRecordFixedSize]);
        // Each record is stored little-endian as: a u16 name length, the name's bytes, a u32
        // offset and a u32 size. isPackableName keeps the length within 65535.
        writeU16Le(bytes.get(), length);
        // Names are checked to be single bytes; the reader widens them back.
        for (u32 i = 0; i < length; ++i)
            bytes[2 + i] = static_cast<u8>(record.name[i]);
        writeU32Le(bytes.get() + 2 + length, record.offset);
        writeU32Le(bytes.get() + 6 + length, record.size);
        // The table continues the key stream from its own offset, just as entry data does.
        if (!writeScrambled(bytes.get(), length + PackedArchive::kRecordFixedSize))
            return false;
    }
    u8 header[PackedArchive::kHeaderSize] = {};
    // The header holds the magic number, the table offset and the record count, with the remaining
    // bytes zero. It is written unscrambled.
    writeU32Le(header, PackedArchive::kMagic);
    writeU32Le(header + 4, tableOffset);
    writeU32Le(header + 8, m_records.size());
    // After the header is rewritten the file is sought back to the end, so its position is left
    // after the table.
    if (!m_out->seek(0) ||
        m_out->write(header, PackedArchive::kHeaderSize) != static_cast<s32>(PackedArchive::kHeaderSize) ||
        !m_out->seek(static_cast<s32>(m_position))) {
        m_failed = true;
        return false;
    }
    return true;
}

} // namespace qe
