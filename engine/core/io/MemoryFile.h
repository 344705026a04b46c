#pragma once

// A growable in-memory file to read and write. Its bytes live in fixed-size
// chunks added as it grows, so growing never copies. Seeks past the end are
// refused, so the file never has gaps.

#include "engine/core/containers/Array.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"

namespace qe {

class MemoryFile : public IInputFile, public IOutputFile
{
public:
    // Empty, without chunks. A chunk size below 1 is taken as 1.
    MemoryFile(const stringw& name, s32 chunkSize);
    ~MemoryFile() override;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Copies count bytes in at the position and advances it; the size grows
    // to the position. Returns count, or 0 when a chunk cannot be allocated
    // (chunks allocated before the failure are kept) or the file would
    // exceed the s32 range.
    s32 write(const void* buffer, s32 count) override;

    s32 read(void* buffer, s32 count) override;

    // Targets from 0 to the size succeed; others fail and keep the position.
    bool seek(s32 position, bool relative = false) override;

    s32 getSize() const override { return m_size; }
    s32 getPosition() const override { return m_position; }
    const stringw& getFileName() const override { return m_name; }

    s32 getChunkSize() const { return m_chunkSize; }
    u32 getChunkCount() const { return m_chunks.size(); }

protected:
    // One chunk of getChunkSize() bytes, or null when memory is short.
    virtual u8* allocateChunk();

private:
    stringw m_name;
    s32 m_chunkSize;
    array<u8*> m_chunks;
    s32 m_size = 0;
    s32 m_position = 0;
};

} // namespace qe
