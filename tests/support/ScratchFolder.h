#pragma once

// A folder of the test's own under the system's temporary folder, and paths
// in the form the engine takes them.

#include "engine/core/text/String.h"

#include <filesystem>

namespace qe::test {

// The path as the engine's 16-bit text.
stringw toStringw(const std::filesystem::path& path);

// A new, empty folder under the system's temporary folder, removed with all
// it holds when the object goes. With enter set it is also the working
// folder until then.
class ScratchFolder
{
public:
    explicit ScratchFolder(bool enter = false);
    ~ScratchFolder();

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // The full path of name inside the folder, as the engine takes it.
    stringw file(const char16_t* name) const { return toStringw(m_path / std::u16string(name)); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

} // namespace qe::test
