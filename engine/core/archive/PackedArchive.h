#pragma once

// The engine's own packed asset archive (".qca"): a flat table of named files,
// stored uncompressed and scrambled with a key stream made from a password.
//
// Layout, little-endian: a plain 16-byte header (the magic "QCA\0", the file
// offset of the entry table, the entry count, a reserved word), then entry
// data and the table, both scrambled. Each table record is a u16 name length,
// the 8-bit name ("/" between folders), then the u32 data offset and size.
// Every byte at file offset P >= 16 is stored XORed with
// key[(P - 16) mod K]; an empty key stores everything plain. The engine only
// reads such archives.

#include "engine/core/archive/SortedArchive.h"

namespace qe {

// An entry of a packed archive; the name's bytes are widened by zero
// extension (byte 0xE9 becomes U+00E9) and the folder is always empty.
struct PackedArchiveEntry : ArchiveEntry
{
};

class PackedArchive : public SortedArchive<PackedArchiveEntry>
{
public:
    // The magic as the u32 the header starts with.
    static constexpr u32 kMagic = 0x00414351u;
    static constexpr u32 kHeaderSize = 16;
    // A table record without its name: length, offset and size.
    static constexpr u32 kRecordFixedSize = 2 + 4 + 4;

    // Reads the description of file (from its start) with password (an 8-bit
    // C string; null or empty means no scrambling). Null when the header is
    // short or has the wrong magic, or when the table or an entry does not
    // fit in the file; the archive is then not made at all. The result takes
    // its own reference to file and carries one for the caller.
    static PackedArchive* create(IInputFile* file, const char* password);

    // XORs count bytes of data with the key from cursor on, wrapping at the
    // key's end, and answers the cursor after the last byte. An empty key
    // leaves the data as it is. Scrambling and descrambling are the same.
    static u32 descramble(u8* data, u32 count, const string& key, u32 cursor);

    // The key cursor for the byte at file offset position (at least 16).
    static u32 keyCursorAt(u32 position, u32 keyLength);

    // A memory file with the entry's plain bytes, named by the entry; null
    // for an index at or past the count, an entry of size 0, or one that
    // cannot be allocated or read. Not for two threads at once: it moves the
    // archive file's position.
    IInputFile* openFile(u32 index) override;
    IInputFile* openFile(const stringw& name) override { return openByName(name); }

    // Packed archives have no prefix; ignored.
    void setPathPrefix(const stringw& prefix) override;

private:
    PackedArchive(IInputFile* file, const char* password);
    bool readDescription();

    string m_key;
};

} // namespace qe
