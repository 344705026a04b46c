#pragma once

// A zip (or pk3) file mounted as an archive, its entries found by scanning
// the local headers. Each open checks the entry's sizes and CRC-32, so a
// damaged entry opens as nothing (with a log line) rather than as wrong bytes.

#include "engine/core/archive/SortedArchive.h"

namespace qe {

// A zip local file header as read (little-endian, 30 bytes in the file).
struct ZipLocalHeader
{
    static constexpr u32 kSignature = 0x04034B50u;
    static constexpr u32 kSize = 30;
    // Flag bit 3: CRC and sizes follow the data in a data descriptor.
    static constexpr u16 kFlagDataDescriptor = 1u << 3;

    enum Method : u16
    {
        Stored = 0,
        Deflated = 8,
    };

    u32 signature = 0;
    u16 versionNeeded = 0;
    u16 flags = 0;
    u16 compressionMethod = 0;
    u16 modificationTime = 0;
    u16 modificationDate = 0;
    u32 crc32 = 0;
    u32 compressedSize = 0;
    u32 uncompressedSize = 0;
    u16 nameLength = 0;
    u16 extraLength = 0;
};

// Names widen by sign extension (0xE9 becomes U+FFE9), as engine text does.
// dataSize is the compressed size. For an entry with a data descriptor the
// header holds the CRC and sizes taken from the central directory.
struct ZipEntry : ArchiveEntry
{
    ZipLocalHeader header;
};

class CVirtualFilesReaderZip : public SortedArchive<ZipEntry>
{
public:
    // Reads the entries of file from its current position on, and keeps a
    // reference to file. A file that is not a zip gives an archive without
    // entries. Logs a line for an entry that runs past the end of the file,
    // and for one whose sizes are in a data descriptor that the central
    // directory does not cover; the scan stops there, keeping the entries
    // before it.
    explicit CVirtualFilesReaderZip(IInputFile* file);

    // A deflated entry inflates to at most this many times its compressed
    // size; a header that claims more is damaged.
    static constexpr u32 kMaxDeflateRatio = 1032;

    // A stored entry opens as a window onto the zip file, a deflated one as a
    // memory file of its uncompressed size; both carry the entry's name. Null
    // when index is out of range; null and a log line for an unknown method,
    // a failed CRC, or sizes or a deflate stream that do not match the header.
    // Moves the zip file's position: one thread at a time.
    IInputFile* openFile(u32 index) override;

    // The prefix (when set) is put in front of a name that lacks it.
    IInputFile* openFile(const stringw& name) override;

    void setPathPrefix(const stringw& prefix) override { m_prefix = prefix; }

private:
    // CRC and sizes of an entry as the central directory records them.
    struct CentralRecord
    {
        u32 localHeaderOffset = 0;
        u32 crc32 = 0;
        u32 compressedSize = 0;
        u32 uncompressedSize = 0;

        bool operator<(const CentralRecord& other) const { return localHeaderOffset < other.localHeaderOffset; }
    };

    void scanLocalHeaders();
    // Reads the central directory once; false when the file has none that
    // can be read.
    bool loadCentralDirectory();
    const CentralRecord* findCentralRecord(u32 localHeaderOffset);
    // Whether the entry's data hashes to its recorded CRC; reads the data in
    // pieces. False also when the data cannot be read.
    bool storedDataMatchesCrc(const ZipEntry& entry);
    IInputFile* inflateEntry(const ZipEntry& entry);

    stringw m_prefix;
    array<CentralRecord> m_centralRecords;
    bool m_centralDirectoryLoaded = false;
};

} // namespace qe
