/*
 * Test helpers that move bytes between strings, engine read files and files on disk; each function
 * stands alone and keeps no shared state.
 */
#include "tests/support/TestFiles.h"

#include "engine/core/io/BufferReadFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace qe::test {

std::string readAll(IInputFile* file)
{
    std::string text(static_cast<std::size_t>(file->getSize()), '\0');
    // The string is first sized to getSize and then cut to the count read returns, so a short read
    // leaves no trailing zero bytes.
    text.resize(static_cast<std::size_t>(file->read(text.data(), file->getSize())));
    return text;
}

IInputFile* memoryFile(const std::string& bytes, const char16_t* name)
{
    u8* block = new u8[bytes.size() + 1];
    std::memcpy(block, bytes.data(), bytes.size());
    // The block holds one byte more than the copied text, but only bytes.size() is passed as the
    // file's size.
    return new BufferReadFile(block, static_cast<s32>(bytes.size()), stringw(name), true);
}

void writeDiskFile(const std::filesystem::path& path, const std::string& content)
{
    // A bare file name has no parent path, so no folders are created for it.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string readDiskFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open yields no characters, so the result is then an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace qe::test
