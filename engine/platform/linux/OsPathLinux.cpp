#include "engine/platform/OsPath.h"

#include "engine/core/text/Utf8.h"
#include "engine/platform/linux/XdgFoldersLinux.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace qe::os {

namespace {

// The engine treats "\" and "/" alike in paths, as Windows does.
bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

string getWorkingFolder()
{
    string folder;
    for (std::size_t size = 256; size <= (std::size_t(1) << 20); size *= 2) {
        std::unique_ptr<char[]> buffer(new char[size]);
        if (getcwd(buffer.get(), size)) {
            folder = buffer.get();
            break;
        }
        if (errno != ERANGE)
            break;
    }
    return folder;
}

} // namespace

stringw getFullPath(const stringw& path)
{
    if (path.empty())
        return stringw();
    string input = toUtf8(path);
    if (!isSeparator(input[0])) {
        string folder = getWorkingFolder();
        if (folder.empty())
            return stringw();
        folder.append("/");
        folder.append(input);
        input = folder;
    }

    // Lexical resolution: "." components vanish, ".." drops the component
    // before it (never the root), repeated separators collapse. The file
    // system is not consulted, so symbolic links are not followed.
    const u32 length = input.size();
    std::unique_ptr<char[]> out(new char[length + 2]);
    u32 used = 0;
    out[used++] = '/';
    u32 i = 0;
    while (i < length) {
        while (i < length && isSeparator(input[i]))
            ++i;
        const u32 start = i;
        while (i < length && !isSeparator(input[i]))
            ++i;
        const u32 count = i - start;
        if (count == 0 || (count == 1 && input[start] == '.'))
            continue;
        if (count == 2 && input[start] == '.' && input[start + 1] == '.') {
            while (used > 1 && out[used - 1] != '/')
                --used;
            if (used > 1)
                --used;
            continue;
        }
        if (used > 1)
            out[used++] = '/';
        std::memcpy(out.get() + used, input.c_str() + start, count);
        used += count;
    }
    // A path naming a folder with a final separator keeps it.
    if (isSeparator(input[length - 1]) && used > 1)
        out[used++] = '/';
    return fromUtf8(out.get(), used);
}

stringw getCurrentDirectory()
{
    const string folder = getWorkingFolder();
    return folder.empty() ? stringw() : fromUtf8(folder.c_str(), folder.size());
}

bool setCurrentDirectory(const stringw& path)
{
    return !path.empty() && chdir(toUtf8(path).c_str()) == 0;
}

stringw getAppDataFolder()
{
    return fromUtf8(xdgDataHome());
}

stringw getCommonAppDataFolder()
{
    // No folder here is writable by every user.
    return stringw();
}

} // namespace qe::os
