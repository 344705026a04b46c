#pragma once

// A read file on disk. It opens its path in binary mode when made; an empty
// path, a folder or a file of 2 GiB or more leaves it closed.

#include "engine/core/InputFile.h"

#include <cstdio>

namespace qe {

class DiskReadFile : public IInputFile
{
public:
    explicit DiskReadFile(const stringw& path);
    ~DiskReadFile() override;
    DiskReadFile(const DiskReadFile&) = delete;
    DiskReadFile& operator=(const DiskReadFile&) = delete;

    // The file on path when it opened, else null.
    static IInputFile* create(const stringw& path);

    s32 read(void* buffer, s32 count) override;
    // Fails when closed, and for a target below 0 or beyond the s32 range;
    // a target past the end is allowed (reads there give 0).
    bool seek(s32 position, bool relative = false) override;
    s32 getSize() const override { return m_size; }
    // -1 when closed.
    s32 getPosition() const override;
    const stringw& getFileName() const override { return m_name; }

    bool isOpen() const { return m_stream != nullptr; }

private:
    stringw m_name;
    std::FILE* m_stream = nullptr;
    s32 m_size = 0;
};

} // namespace qe
