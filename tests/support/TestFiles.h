#pragma once

// Files for tests: bytes out of an engine file, engine files over bytes, and
// files written to disk.

#include "engine/core/io/IInputFile.h"

#include <filesystem>
#include <string>

namespace qe::test {

// The file's bytes from its position, as many as its size.
std::string readAll(IInputFile* file);

// A read file over a copy of bytes, for the caller to release.
IInputFile* memoryFile(const std::string& bytes, const char16_t* name = u"memory.bin");

// Writes content to path on disk, making the folders it lies in.
void writeDiskFile(const std::filesystem::path& path, const std::string& content);

// The bytes of the file at path; empty when it cannot be read.
std::string readDiskFile(const std::filesystem::path& path);

} // namespace qe::test
