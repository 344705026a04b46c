// Disk files through the C library's wide-character calls. stringw holds
// UTF-16 like wchar_t does here, so paths go to the OS unconverted.

#include "engine/platform/OsFile.h"

#include "engine/platform/win32/WindowsHeader.h"

#include <cstdio>
#include <cwchar>
#include <direct.h>

namespace qe::os {

namespace {

// The path as the OS's wide text; null for a path that names nothing.
const wchar_t* osPath(const stringw& path)
{
    // A path is used only when it is non-empty and findFirst reports its first zero unit at its
    // end, so a path with a zero unit inside reaches no OS call.
    if (path.empty() || path.findFirst(0) != static_cast<s32>(path.size()))
        return nullptr;
    return reinterpret_cast<const wchar_t*>(path.c_str());
}

DWORD attributesOf(const stringw& path)
{
    const wchar_t* name = osPath(path);
    // A rejected path reads as INVALID_FILE_ATTRIBUTES, so isFile and isFolder both answer false
    // for it.
    return name ? GetFileAttributesW(name) : INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::FILE* openFile(const stringw& path, const char* mode)
{
    const wchar_t* name = osPath(path);
    if (!name || !mode)
        return nullptr;
    wchar_t wideMode[8];
    std::size_t i = 0;
    // Each byte of mode is widened as it stands; at most seven are copied, so "rb" becomes L"rb"
    // and longer modes are cut short.
    for (; mode[i] && i + 1 < sizeof(wideMode) / sizeof(wideMode[0]); ++i)
        wideMode[i] = static_cast<wchar_t>(static_cast<unsigned char>(mode[i]));
    wideMode[i] = 0;
    // _wfopen already refuses folders.
    return _wfopen(name, wideMode);
}

bool seekFile(std::FILE* stream, s64 offset, int origin)
{
    // The 64-bit calls let offsets pass 2 GB; a null stream gives false here and -1 from tellFile.
    return stream && _fseeki64(stream, offset, origin) == 0;
}

s64 tellFile(std::FILE* stream)
{
    return stream ? _ftelli64(stream) : -1;
}

bool removeFile(const stringw& path)
{
    const wchar_t* name = osPath(path);
    return name && _wremove(name) == 0;
}

bool renameFile(const stringw& oldPath, const stringw& newPath)
{
    const wchar_t* from = osPath(oldPath);
    const wchar_t* to = osPath(newPath);
    return from && to && _wrename(from, to) == 0;
}

bool replaceFile(const stringw& source, const stringw& target)
{
    const wchar_t* from = osPath(source);
    const wchar_t* to = osPath(target);
    // The source must be an existing file, not a folder.
    if (!from || !to || !isFile(source))
        return false;
    // _wrename refuses an existing target; this call swaps the directory entry
    // instead, and write-through returns only once the move is on disk.
    return MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool makeFolder(const stringw& path)
{
    const wchar_t* name = osPath(path);
    return name && _wmkdir(name) == 0;
}

bool removeFolder(const stringw& path)
{
    const wchar_t* name = osPath(path);
    return name && _wrmdir(name) == 0;
}

bool isFile(const stringw& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolder(const stringw& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool listFolder(const stringw& path, array<FolderItem>& items)
{
    // Cleared first, so any failure leaves items empty.
    items.clear();
    if (!osPath(path))
        return false;
    // The pattern matches every entry of the folder; FindExInfoBasic leaves out short names, which
    // are not used here.
    const stringw pattern = path + "\\*";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.c_str()), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        const wchar* name = reinterpret_cast<const wchar*>(found.cFileName);
        // The folder's own "." and ".." entries are skipped; continue still reaches FindNextFileW
        // in the loop condition.
        if ((name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0))
            continue;
        FolderItem entry;
        entry.name = name;
        entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        items.push_back(entry);
    } while (FindNextFileW(search, &found));
    // The loop ends when FindNextFileW fails, which includes running out of entries, and the
    // result stays true.
    FindClose(search);
    return true;
}

} // namespace qe::os
