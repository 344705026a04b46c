#pragma once

// A write file on disk, opened when made: appended to, or created and
// truncated.

#include "engine/core/OutputFile.h"

#include <cstdio>

namespace qe {

class DiskWriteFile : public IOutputFile
{
public:
    DiskWriteFile(const stringw& path, bool append);
    ~DiskWriteFile() override;
    DiskWriteFile(const DiskWriteFile&) = delete;
    DiskWriteFile& operator=(const DiskWriteFile&) = delete;

    // The file on path when it opened, else null.
    static IOutputFile* create(const stringw& path, bool append);

    s32 write(const void* buffer, s32 count) override;
    // Fails when closed, and for a target below 0 or beyond the s32 range.
    bool seek(s32 position, bool relative = false) override;
    // -1 when closed or beyond the s32 range.
    s32 getPosition() const override;
    const stringw& getFileName() const override { return m_name; }

    bool isOpen() const { return m_stream != nullptr; }

private:
    stringw m_name;
    std::FILE* m_stream = nullptr;
};

} // namespace qe
