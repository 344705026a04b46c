/*
 * Serves a FileSystem from memory. Each path's bytes are held in a MemoryFile inside a map keyed
 * by the path's exact UTF-16 text, so two spellings of a path are two different files. A read file
 * gets a copy of the bytes at the moment it is opened. A write file is the stored MemoryFile
 * itself, so whatever is written lands in the map. Renaming and replacing move the same MemoryFile
 * object to a new key.
 */
#include "tools/qeprofile/MemoryDataFolders.h"

#include "engine/core/io/BufferReadFile.h"

#include <cstring>

namespace qe {

namespace {

constexpr s32 kChunkSize = 4096;

} // namespace

MemoryDataFolders::MemoryDataFolders() : FileSystem(nullptr)
{
    setUserDataFolder(stringw(kUserFolder));
    setCommonDataFolder(stringw(kCommonFolder));
}

std::string MemoryDataFolders::getFile(const stringw& path) const
{
    const auto found = m_files.find(key(path));
    if (found == m_files.end())
        return std::string();
    // The position is saved and restored around the full read, so an open writer on this file
    // keeps writing where it was.
    MemoryFile& file = *found->second;
    std::string bytes(static_cast<std::size_t>(file.getSize()), '\0');
    const s32 position = file.getPosition();
    file.seek(0);
    if (!bytes.empty())
        file.read(bytes.data(), file.getSize());
    file.seek(position);
    return bytes;
}

void MemoryDataFolders::setFile(const stringw& path, const std::string& bytes)
{
    RefPtr<MemoryFile> file = makeRef<MemoryFile>(path, kChunkSize);
    if (!bytes.empty())
        file->write(bytes.data(), static_cast<s32>(bytes.size()));
    // Any earlier file at this path is dropped from the map, and writers still holding it no
    // longer change what is stored.
    m_files[key(path)] = file;
}

bool MemoryDataFolders::hasFile(const stringw& path) const
{
    return m_files.count(key(path)) != 0;
}

bool MemoryDataFolders::fileExists(const stringw& path, bool)
{
    return hasFile(path);
}

bool MemoryDataFolders::removeFile(const stringw& path)
{
    return m_files.erase(key(path)) != 0;
}

bool MemoryDataFolders::renameFile(const stringw& oldPath, const stringw& newPath)
{
    // Renaming refuses an existing target, while replaceFile overwrites one.
    return !hasFile(newPath) && replaceFile(oldPath, newPath);
}

bool MemoryDataFolders::replaceFile(const stringw& source, const stringw& target)
{
    const auto found = m_files.find(key(source));
    if (found == m_files.end())
        return false;
    RefPtr<MemoryFile> file = found->second;
    m_files.erase(found);
    m_files[key(target)] = file;
    return true;
}

IInputFile* MemoryDataFolders::createReadFile(const stringw& path)
{
    if (!hasFile(path))
        return nullptr;
    const std::string bytes = getFile(path);
    // One byte more than needed, so even an empty file gets a block to hand over.
    u8* block = new u8[bytes.size() + 1];
    std::memcpy(block, bytes.data(), bytes.size());
    return new BufferReadFile(block, static_cast<s32>(bytes.size()), path, true);
}

IOutputFile* MemoryDataFolders::createWriteFile(const stringw& path, bool append)
{
    const auto found = m_files.find(key(path));
    if (append && found != m_files.end()) {
        found->second->seek(found->second->getSize());
        // The extra reference belongs to the caller's raw pointer, while the map keeps its own.
        found->second->addReference();
        return found->second.get();
    }
    // Without append, or when there is no file yet, the path starts over as a new empty file.
    RefPtr<MemoryFile> file = makeRef<MemoryFile>(path, kChunkSize);
    m_files[key(path)] = file;
    file->addReference();
    return file.get();
}

} // namespace qe
