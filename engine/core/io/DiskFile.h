#pragma once

// What the read and the write file on disk share: a C stream opened when the
// file is made and closed when it goes, its name, seeking and position.

#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"
#include "engine/platform/OsFile.h"

#include <cstdio>
#include <limits>

namespace qe {

template <typename Interface>
class DiskFile : public Interface
{
public:
    ~DiskFile() override { close(); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // file when it opened; else null, with file released.
    template <typename File>
    static File* keepIfOpen(File* file)
    {
        if (file->isOpen())
            return file;
        file->release();
        return nullptr;
    }

    // Fails when closed, and for a target below 0 or beyond the s32 range.
    bool seek(s32 position, bool relative = false) override
    {
        if (!m_stream)
            return false;
        s64 target = position;
        if (relative) {
            const s64 current = os::tellFile(m_stream);
            if (current < 0)
                return false;
            target += current;
        }
        if (target < 0 || target > std::numeric_limits<s32>::max())
            return false;
        return os::seekFile(m_stream, target, SEEK_SET);
    }

    // -1 when closed or beyond the s32 range.
    s32 getPosition() const override
    {
        if (!m_stream)
            return -1;
        const s64 position = os::tellFile(m_stream);
        return position >= 0 && position <= std::numeric_limits<s32>::max() ? static_cast<s32>(position) : -1;
    }

    const stringw& getFileName() const override { return m_name; }

    bool isOpen() const { return m_stream != nullptr; }

protected:
    // Opens path with mode ("rb", "wb" or "ab"); an empty path stays closed.
    DiskFile(const stringw& path, const char* mode) : m_name(path)
    {
        if (!path.empty())
            m_stream = os::openFile(path, mode);
    }

    // Leaves the file closed.
    void close()
    {
        if (m_stream)
            std::fclose(m_stream);
        m_stream = nullptr;
    }

    std::FILE* m_stream = nullptr;

private:
    stringw m_name;
};

} // namespace qe
