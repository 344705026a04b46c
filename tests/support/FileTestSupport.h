#pragma once

// Helpers for the file tests: a scratch folder of the test's own, files on
// disk and in memory, and a capture of the log lines written meanwhile.

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/system/Logger.h"
#include "engine/core/text/String.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace qe::test {

inline stringw toStringw(const std::filesystem::path& path)
{
    const std::u16string units = path.u16string();
    stringw text;
    text.assign(units.c_str(), static_cast<s32>(units.size()));
    return text;
}

// A new, empty folder under the system's temporary folder, removed with all
// it holds when the object goes. With enter set it is also the working
// folder until then.
class ScratchFolder
{
public:
    explicit ScratchFolder(bool enter = false)
    {
        std::random_device device;
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        std::mt19937_64 mix(device() ^ static_cast<u64>(tick));
        const std::filesystem::path base = std::filesystem::temp_directory_path();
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

    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // The full path of name inside the folder, as the engine takes it.
    stringw file(const char16_t* name) const { return toStringw(m_path / std::u16string(name)); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// The file's bytes from its position, as many as its size.
inline std::string readAll(IInputFile* file)
{
    std::string text(static_cast<std::size_t>(file->getSize()), '\0');
    text.resize(static_cast<std::size_t>(file->read(text.data(), file->getSize())));
    return text;
}

// A read file over a copy of bytes, for the caller to release.
inline IInputFile* memoryFile(const std::string& bytes, const char16_t* name = u"memory.bin")
{
    u8* block = new u8[bytes.size() + 1];
    std::memcpy(block, bytes.data(), bytes.size());
    return new BufferReadFile(block, static_cast<s32>(bytes.size()), stringw(name), true);
}

// Writes content to path on disk, making the folders it lies in.
inline void writeDiskFile(const std::filesystem::path& path, const std::string& content)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Collects the logger's lines (prefix and "\r\n" included) while it lives.
class LogCapture
{
public:
    LogCapture() { Logger::setOutput(&LogCapture::collect, this); }
    ~LogCapture() { Logger::setOutput(nullptr, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    static void collect(const char* bytes, u32 length, void* user)
    {
        static_cast<LogCapture*>(user)->m_lines.emplace_back(bytes, length);
    }

    std::vector<std::string> m_lines;
};

} // namespace qe::test
