/*
 * Makes a uniquely named folder under the temporary folder, optionally switches into it, and
 * converts paths to the engine's 16-bit text.
 */
#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <random>
#include <string>
#include <system_error>

namespace qe::test {

stringw toStringw(const std::filesystem::path& path)
{
    const std::u16string units = path.u16string();
    stringw text;
    text.assign(units.c_str(), static_cast<s32>(units.size()));
    return text;
}

ScratchFolder::ScratchFolder(bool enter)
{
    std::random_device device;
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    std::mt19937_64 mix(device() ^ static_cast<u64>(tick));
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory answers false when the name already exists, so a new random name is tried,
    // up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_path = base / ("qe-files-" + std::to_string(mix() % 1000000000ULL));
        if (std::filesystem::create_directory(m_path))
            break;
    }
    if (enter) {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The old working folder is restored before the removal, and errors are ignored so that the
    // destructor cannot throw.
    if (!m_previous.empty())
        std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace qe::test
