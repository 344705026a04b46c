#include "engine/platform/linux/XdgFoldersLinux.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace qe::os {

namespace {

// The variable's value when it is an absolute path.
const char* absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

string fromVariableOrHome(const char* variable, const char* underHome)
{
    if (const char* value = absoluteVariable(variable))
        return string(value);
    const char* home = absoluteVariable("HOME");
    if (!home)
        return string();
    string folder(home);
    folder.append(underHome);
    return folder;
}

} // namespace

string xdgDataHome()
{
    return fromVariableOrHome("XDG_DATA_HOME", "/.local/share");
}

string xdgCacheHome()
{
    return fromVariableOrHome("XDG_CACHE_HOME", "/.cache");
}

string xdgRuntimeDir()
{
    const char* value = absoluteVariable("XDG_RUNTIME_DIR");
    if (!value)
        return string();
    // Files kept there are trusted: a folder that another user could write
    // to, or that belongs to someone else, is not used.
    struct stat info;
    constexpr mode_t kOthersAccess = S_IRWXG | S_IRWXO;
    if (::stat(value, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & kOthersAccess) != 0)
        return string();
    return string(value);
}

} // namespace qe::os
