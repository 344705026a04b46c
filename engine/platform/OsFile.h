#pragma once

// Disk files and folders of the operating system, named by 16-bit paths.
// Paths are passed to the OS as they are (relative ones against the working
// folder); a path that is empty or holds a zero unit names nothing.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

#include <cstdio>

namespace qe::os {

// Opens a C stream on path with mode "rb", "wb" or "ab"; null when the OS
// refuses, or when path names a folder.
std::FILE* openFile(const stringw& path, const char* mode);

// 64-bit seek (origin SEEK_SET, SEEK_CUR or SEEK_END); true on success.
bool seekFile(std::FILE* stream, s64 offset, int origin);

// 64-bit position of the stream; -1 on failure.
s64 tellFile(std::FILE* stream);

// Deletes a file (never a folder); true when it was deleted.
bool removeFile(const stringw& path);

// Renames or moves a file or folder; fails when newPath already exists, on
// every platform.
bool renameFile(const stringw& oldPath, const stringw& newPath);

// Moves the file source onto target in one step, replacing a file already
// there: target names either its old content or all of the new one, never a
// mix. Fails for a folder on either side.
bool replaceFile(const stringw& source, const stringw& target);

// Creates one folder level; true when it was created.
bool makeFolder(const stringw& path);

// Removes an empty folder; true when it was removed.
bool removeFolder(const stringw& path);

// Whether path names an existing file (not a folder), or an existing folder.
// Neither changes the working folder.
bool isFile(const stringw& path);
bool isFolder(const stringw& path);

// One item of a folder listing.
struct FolderItem
{
    stringw name; // the item's own name, without the folder
    bool isFolder = false;
};

// The files and folders directly inside the folder path, without "." and
// "..", in no particular order; links count as what they point to. False
// (items left empty) when the folder cannot be read. On Linux a name that
// is not valid UTF-8 comes back with U+FFFD in place of the bad bytes, and so
// names nothing.
bool listFolder(const stringw& path, array<FolderItem>& items);

} // namespace qe::os
