#pragma once

// A read file on disk. It opens its path in binary mode when made; an empty
// path, a folder or a file of 2 GiB or more leaves it closed. A seek past the
// end is allowed (reads there give 0).

#include "engine/core/io/DiskFile.h"

namespace qe {

class DiskReadFile : public DiskFile<IInputFile>
{
public:
    explicit DiskReadFile(const stringw& path);

    // The file on path when it opened, else null.
    static IInputFile* create(const stringw& path);

    s32 read(void* buffer, s32 count) override;
    s32 getSize() const override { return m_size; }

private:
    s32 m_size = 0;
};

} // namespace qe
