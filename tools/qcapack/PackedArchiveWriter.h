#pragma once

// Writes packed asset archives (".qca") in the layout that PackedArchive
// reads: the plain header, the entries' data one after another, then the
// entry table, everything after the header scrambled with the password's key
// stream. Tools only: the engine reads archives but never writes them.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"
#include "engine/core/text/String.h"

namespace qe {

class PackedArchiveWriter
{
public:
    enum class Result
    {
        Added,
        BadName,     // see isPackableName
        Empty,       // an empty entry would open as nothing, so none is stored
        TooLarge,    // the archive would reach 2 GiB, past what the reader takes
        WriteFailed, // writing or reading the source failed; the archive is unusable
    };

    // Writes to out (which it references) from its current position, which
    // must be 0. password is an 8-bit C string; null or empty stores the
    // archive unscrambled.
    PackedArchiveWriter(IOutputFile* out, const char* password);
    ~PackedArchiveWriter();
    PackedArchiveWriter(const PackedArchiveWriter&) = delete;
    PackedArchiveWriter& operator=(const PackedArchiveWriter&) = delete;

    // Whether name can be stored and found again: a relative name with "/"
    // between non-empty parts, none of them "." or "..", no "\" and no ":"
    // (drive letters), every unit from 1 to 0xFF (names are stored as single
    // bytes), at most 65535 units.
    static bool isPackableName(const stringw& name);

    // Appends an entry of size bytes from data.
    Result addEntry(const stringw& name, const void* data, u32 size);

    // Appends an entry with the rest of source, from its position to its end.
    Result addEntry(const stringw& name, IInputFile* source);

    // Writes the table and the header. False when any write failed; adding
    // entries afterwards fails.
    bool finish();

    u32 getEntryCount() const { return m_records.size(); }

private:
    struct Record
    {
        stringw name;
        u32 offset = 0;
        u32 size = 0;
    };

    Result check(const stringw& name, u64 size) const;
    // Scrambles a copy of the bytes for their place in the file and writes it.
    bool writeScrambled(const void* data, u32 size);
    // Records an entry whose data is written.
    Result addRecord(const stringw& name, u32 offset, u32 size);

    IOutputFile* m_out;
    string m_key;
    u32 m_position = 0;
    array<Record> m_records;
    u64 m_tableSize = 0;
    bool m_failed = false;
    bool m_finished = false;
};

} // namespace qe
