#pragma once

// A read file that shows the bytes [start, start + size) of another read
// file under a name of its own. It keeps the other file alive, and moves its
// position: a caller that also reads the other file directly must seek it
// first.

#include "engine/core/io/IInputFile.h"

namespace qe {

class WindowReadFile : public IInputFile
{
public:
    // Takes a reference to file. A null file gives a window from which every
    // read returns 0. A negative start or size counts as 0.
    WindowReadFile(IInputFile* file, s32 start, s32 size, const stringw& name);
    ~WindowReadFile() override;
    WindowReadFile(const WindowReadFile&) = delete;
    WindowReadFile& operator=(const WindowReadFile&) = delete;

    // Reads at most up to the window's end; 0 when the other file cannot be
    // moved to the window position.
    s32 read(void* buffer, s32 count) override;

    // Clamps the target to [0, size] and always succeeds.
    bool seek(s32 position, bool relative = false) override;

    s32 getSize() const override { return m_end - m_start; }
    s32 getPosition() const override { return m_position; }
    const stringw& getFileName() const override { return m_name; }

private:
    IInputFile* m_file;
    s32 m_start;
    s32 m_end;
    s32 m_position = 0;
    stringw m_name;
};

} // namespace qe
