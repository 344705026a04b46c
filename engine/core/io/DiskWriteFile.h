#pragma once

// A write file on disk, opened when made: appended to, or created and
// truncated.

#include "engine/core/io/DiskFile.h"

namespace qe {

class DiskWriteFile : public DiskFile<IOutputFile>
{
public:
    DiskWriteFile(const stringw& path, bool append) : DiskFile(path, append ? "ab" : "wb") {}

    // The file on path when it opened, else null.
    static IOutputFile* create(const stringw& path, bool append);

    s32 write(const void* buffer, s32 count) override;
};

} // namespace qe
