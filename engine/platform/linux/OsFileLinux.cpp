// Disk files through POSIX calls. Paths go to the OS as UTF-8.

#include "engine/platform/OsFile.h"

#include "engine/core/io/PathUtil.h"
#include "engine/core/text/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qe::os {

namespace {

// The path as UTF-8, with "\" read as a separator as Windows does; false for
// a path that names nothing: an empty one, one with a zero unit, or one with
// an unpaired surrogate, which UTF-8 cannot carry and which would otherwise
// name a different file.
bool osPath(const stringw& path, string& bytes)
{
    if (path.empty() || path.findFirst(0) != static_cast<s32>(path.size()))
        return false;
    const stringw slashed = withForwardSlashes(path);
    bytes = toUtf8(slashed);
    return fromUtf8(bytes) == slashed;
}

bool statOf(const stringw& path, struct stat& info)
{
    string bytes;
    return osPath(path, bytes) && ::stat(bytes.c_str(), &info) == 0;
}

} // namespace

std::FILE* openFile(const stringw& path, const char* mode)
{
    string bytes;
    if (!mode || !osPath(path, bytes))
        return nullptr;
    std::FILE* stream = std::fopen(bytes.c_str(), mode);
    if (!stream)
        return nullptr;
    // fopen opens folders for reading here; the engine treats them as absent,
    // as Windows does.
    struct stat info;
    if (::fstat(::fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return nullptr;
    }
    return stream;
}

bool seekFile(std::FILE* stream, s64 offset, int origin)
{
    return stream && ::fseeko(stream, static_cast<off_t>(offset), origin) == 0;
}

s64 tellFile(std::FILE* stream)
{
    return stream ? static_cast<s64>(::ftello(stream)) : -1;
}

bool removeFile(const stringw& path)
{
    string bytes;
    // unlink, not remove: remove would also take an empty folder.
    return osPath(path, bytes) && ::unlink(bytes.c_str()) == 0;
}

bool renameFile(const stringw& oldPath, const stringw& newPath)
{
    string from;
    string to;
    if (!osPath(oldPath, from) || !osPath(newPath, to))
        return false;
    // POSIX rename replaces an existing target; Windows refuses. Refuse here
    // too, atomically where the file system supports it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat info;
    if (::lstat(to.c_str(), &info) == 0)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool replaceFile(const stringw& source, const stringw& target)
{
    string from;
    string to;
    if (!osPath(source, from) || !osPath(target, to) || !isFile(source))
        return false;
    // rename replaces a file atomically, but would also move a folder.
    struct stat info;
    if (::stat(to.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool makeFolder(const stringw& path)
{
    string bytes;
    return osPath(path, bytes) && ::mkdir(bytes.c_str(), 0777) == 0;
}

bool removeFolder(const stringw& path)
{
    string bytes;
    return osPath(path, bytes) && ::rmdir(bytes.c_str()) == 0;
}

bool isFile(const stringw& path)
{
    struct stat info;
    return statOf(path, info) && !S_ISDIR(info.st_mode);
}

bool isFolder(const stringw& path)
{
    struct stat info;
    return statOf(path, info) && S_ISDIR(info.st_mode);
}

bool listFolder(const stringw& path, array<FolderItem>& items)
{
    items.clear();
    string bytes;
    if (!osPath(path, bytes))
        return false;
    DIR* folder = ::opendir(bytes.c_str());
    if (!folder)
        return false;
    while (const dirent* item = ::readdir(folder)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        FolderItem entry;
        entry.name = fromUtf8(item->d_name, static_cast<u32>(std::strlen(item->d_name)));
        if (item->d_type == DT_DIR) {
            entry.isFolder = true;
        } else if (item->d_type == DT_UNKNOWN || item->d_type == DT_LNK) {
            // Some file systems do not fill the type, and a link is what it
            // points to.
            struct stat info;
            const string full = bytes + "/" + item->d_name;
            entry.isFolder = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        items.push_back(entry);
    }
    ::closedir(folder);
    return true;
}

} // namespace qe::os
