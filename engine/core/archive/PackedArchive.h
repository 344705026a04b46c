#pragma once

// Reader of the engine's own asset archive (".qca"): named files stored
// uncompressed, everything after the header XORed with the password repeated.
//
// Layout, little-endian: a plain 16-byte header (magic, table offset, entry
// count, an unused word), then data and table. A table record is a u16 name
// length, the name, and the u32 offset and size of the data. tools/qcapack
// writes these files; the engine only reads them.

#include "engine/core/archive/SortedArchive.h"

namespace qe {

// Names widen by zero extension (0xE9 becomes U+00E9), deliberately unlike
// zip names: the packer stores Latin-1. The folder stays empty.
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

    // Reads the header and table of file (null or empty password: not
    // scrambled). Null when the header is short or wrong, or when the table or
    // any entry would reach past the end of the file. The archive references
    // file; the caller owns the one reference to the archive.
    static PackedArchive* create(IInputFile* file, const char* password);

    // XORs data with the key starting at cursor and returns the cursor for
    // the next byte. The same call scrambles; an empty key changes nothing.
    static u32 descramble(u8* data, u32 count, const string& key, u32 cursor);

    // The key cursor for the byte at file offset position (past the header).
    static u32 keyCursorAt(u32 position, u32 keyLength);

    // The entry's plain bytes in a memory file of the entry's name. Null when
    // index is out of range, or the entry is empty or cannot be allocated or
    // read. Moves the archive file's position: one thread at a time.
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
