/*
 * Path helpers that work on the text alone, with "/" and "\" always treated as the same separator.
 * Only getAbsolutePath calls the OS. getPathRoot decides whether a path is rooted, by a drive
 * letter or by two leading separators. makeRelativePath and resolveRelativePath call it first and
 * return the input path unchanged when the roots differ or the path is rooted. "." and ".." are
 * handled as plain text, so nothing is checked against the file system.
 */
#include "engine/core/io/PathUtil.h"

#include "engine/platform/OsPath.h"

namespace qe {

namespace {

// Plain arrays rather than strings: nothing to construct before main.
constexpr wchar kSeparators[] = u"/\\";
// The counts leave out each array's terminating null, so findLastOf matches only the real
// characters.
constexpr u32 kSeparatorCount = 2;
constexpr wchar kSeparatorsAndDrive[] = u"/\\:";
constexpr u32 kSeparatorAndDriveCount = 3;
constexpr wchar kDriveMarker = u':';

bool isSeparator(wchar unit)
{
    return unit == u'/' || unit == u'\\';
}

// Index of the first separator at or after from; -1 when there is none.
s32 findSeparatorFrom(const stringw& path, u32 from)
{
    for (u32 i = from; i < path.size(); ++i)
    {
        if (isSeparator(path[i]))
        {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// "../" or "..\" at the start.
bool startsWithParentStep(const stringw& path)
{
    return path.size() >= 3 && path[0] == u'.' && path[1] == u'.' && isSeparator(path[2]);
}

// "./" or ".\" at the start.
bool startsWithCurrentStep(const stringw& path)
{
    return path.size() >= 2 && path[0] == u'.' && isSeparator(path[1]);
}

} // namespace

stringw withForwardSlashes(const stringw& path)
{
    stringw result(path);
    for (u32 i = 0; i < result.size(); ++i)
    {
        if (result[i] == u'\\')
        {
            result[i] = u'/';
        }
    }
    return result;
}

stringw getAbsolutePath(const stringw& path)
{
    return os::getFullPath(path);
}

stringw getPathRoot(const stringw& path)
{
    // A lone leading separator is not a root, so both "/x" and "x" give an empty root.
    if (path.size() < 2)
    {
        return stringw();
    }
    if (path[1] == kDriveMarker)
    {
        // Only the letter is kept, so "C:/a" and "C:\b" have equal roots.
        return path.subString(0, 1);
    }
    if (isSeparator(path[0]) && isSeparator(path[1]))
    {
        // Two leading separators, the server, one separator, the share.
        const s32 afterServer = findSeparatorFrom(path, 2);
        if (afterServer < 0)
        {
            // "//server" with no separator after the server name is all root.
            return path;
        }
        const s32 afterShare = findSeparatorFrom(path, static_cast<u32>(afterServer) + 1);
        if (afterShare < 0)
        {
            return path;
        }
        // For "//srv/share/dir", afterServer is 5 and afterShare is 11, so the root is the first
        // 11 characters, "//srv/share".
        return path.subString(0, afterShare);
    }
    return stringw();
}

stringw getFileDirectory(const stringw& path)
{
    const s32 last = path.findLastOf(kSeparatorsAndDrive, kSeparatorAndDriveCount);
    // -1 means there is no separator, and 0 means the path starts with one. "C:x" has its last
    // match at 1 and gives "C:".
    if (last <= 0)
    {
        return stringw();
    }
    return path.subString(0, last + 1);
}

stringw getFileExtension(const stringw& path)
{
    const s32 dot = path.findLast(u'.');
    const s32 separator = path.findLastOf(kSeparators, kSeparatorCount);
    // "dir.v2/file" has its dot at 3 but a separator at 6, so it has no extension. "a.tar.gz"
    // gives "gz", and "a." gives an empty result.
    if (dot < 0 || dot < separator || static_cast<u32>(dot) + 1 >= path.size())
    {
        return stringw();
    }
    return path.subStringFrom(static_cast<u32>(dot) + 1);
}

stringw makeRelativePath(const stringw& base, const stringw& path)
{
    if (base.empty() || getPathRoot(base) != getPathRoot(path))
    {
        return path;
    }

    // The last position where both have a separator, with everything before
    // it equal.
    s32 lastCommonSeparator = -1;
    for (u32 i = 0; i < base.size() && i < path.size(); ++i)
    {
        // A "/" in one path and a "\" in the other at the same index still count as a common
        // separator. The scan stops at the first other mismatch.
        if (isSeparator(base[i]) && isSeparator(path[i]))
        {
            lastCommonSeparator = static_cast<s32>(i);
        }
        else if (base[i] != path[i])
        {
            break;
        }
    }

    // For base "a/b/c.txt" and path "a/d/e.txt", the common separator is at 1 and start is 2. The
    // rest of base, "b/c.txt", holds one separator, so the result is "../d/e.txt".
    const u32 start = static_cast<u32>(lastCommonSeparator + 1);
    stringw result;
    for (u32 i = start; i < base.size(); ++i)
    {
        if (isSeparator(base[i]))
        {
            // The last piece of base adds no step, because it is a file name. A trailing separator
            // adds one step.
            result.append("../");
        }
    }
    result.append(path.subStringFrom(start));
    // Backslashes in the tail copied from path become "/" as well.
    return withForwardSlashes(result);
}

stringw resolveRelativePath(const stringw& base, const stringw& path)
{
    if (path.empty() || !getPathRoot(path).empty())
    {
        return path;
    }
    const s32 baseSeparator = base.findLastOf(kSeparators, kSeparatorCount);
    if (baseSeparator < 0)
    {
        return path;
    }

    // dir drops base's last separator and the file name after it.
    stringw dir = base.subString(0, baseSeparator);
    stringw rest = path;
    for (;;)
    {
        if (startsWithParentStep(rest))
        {
            // For base "a/b/f.txt" and path "../../../x", dir goes from "a/b" to "a", then to "",
            // then stays "", and the result is "x".
            rest = rest.subStringFrom(3);
            // Above the top of dir there is nothing left to drop.
            const s32 dirSeparator = dir.findLastOf(kSeparators, kSeparatorCount);
            dir = dirSeparator < 0 ? stringw() : dir.subString(0, dirSeparator);
        }
        else if (startsWithCurrentStep(rest))
        {
            rest = rest.subStringFrom(2);
        }
        else
        {
            break;
        }
    }

    if (dir.empty())
    {
        // When every level has been climbed away, rest is returned with no leading "/".
        return rest;
    }
    return dir + "/" + rest;
}

} // namespace qe
