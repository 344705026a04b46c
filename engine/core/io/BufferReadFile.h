#pragma once

// Reads and writes a caller's memory block in place; the block never grows.

#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"

namespace qe {

class BufferReadFile : public IInputFile, public IOutputFile
{
public:
    // With freesBlock the file owns the block, which must come from new u8[].
    // A null block or a negative size makes an empty file.
    BufferReadFile(void* block, s32 size, const stringw& name, bool freesBlock);
    ~BufferReadFile() override;
    BufferReadFile(const BufferReadFile&) = delete;
    BufferReadFile& operator=(const BufferReadFile&) = delete;

    // Both copy at most size - position bytes.
    s32 read(void* buffer, s32 count) override;
    s32 write(const void* buffer, s32 count) override;

    // Targets from 0 to the size succeed; others fail and keep the position.
    bool seek(s32 position, bool relative = false) override;

    s32 getSize() const override { return m_size; }
    s32 getPosition() const override { return m_position; }
    const stringw& getFileName() const override { return m_name; }

private:
    u8* m_block;
    s32 m_size;
    s32 m_position = 0;
    stringw m_name;
    bool m_freesBlock;
};

} // namespace qe
