#pragma once

// A mounted archive: a read-only set of named entries. The file system
// searches its archives after the disk; names inside an archive use "/" and
// are passed through unconverted.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/text/String.h"

namespace qe {

// What every archive knows about one of its entries. Archive kinds that keep
// more (a zip's local header) derive their records from it. Entries order by
// name.
struct ArchiveEntry
{
    stringw name;   // as stored, "/" between folders
    stringw folder; // the name up to its last "/", empty when there is none
    u32 dataOffset = 0;
    u32 dataSize = 0; // stored size in the archive file

    bool operator<(const ArchiveEntry& other) const { return name < other.name; }
};

class IMountedArchive : public virtual ReferenceCounted
{
public:
    // The archive's own path, with "/" separators.
    virtual const stringw& getArchivePath() const = 0;

    // "zip", "mount" or "qca".
    virtual const stringw& getTypeName() const = 0;

    virtual u32 getFileCount() const = 0;

    // A new read file the caller owns, or null when index is out of range or
    // the entry cannot be opened.
    virtual IInputFile* openFile(u32 index) = 0;

    // As above for the entry of that exact name (after the path prefix).
    virtual IInputFile* openFile(const stringw& name) = 0;

    // The entry's index, or -1. Archives without an entry table answer any
    // value other than -1 for a name they have.
    virtual s32 findFile(const stringw& name) const = 0;

    // Null when index is out of range.
    virtual const ArchiveEntry* getEntry(u32 index) const = 0;

    // A prefix put in front of names given to openFile (name) that lack it;
    // an archive may ignore it.
    virtual void setPathPrefix(const stringw& prefix) = 0;
};

} // namespace qe
