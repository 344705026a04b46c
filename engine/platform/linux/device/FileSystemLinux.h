#pragma once

// The file system of the Linux device. Unless a folder has been set, the
// data folders come from the XDG base folders and the device's identity
// settings (see DataFolderNames):
//
//   user    $XDG_DATA_HOME/<publisher>[/<studio>]/<title>
//   common  the user folder's "common" subfolder
//   cache   $XDG_CACHE_HOME/<publisher>[/<studio>]/<title>
//
// Linux has no folder that every user may write to without an installer
// setting one up, so the settings Windows shares between the machine's users
// are shared between the program's players of one login instead, in a folder
// of their own beside the user's files. Every call composes the path afresh
// and creates the levels that are missing.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/FileSystem.h"

namespace qe {

class Properties;

class FileSystemLinux : public FileSystem
{
public:
    // The subfolder of the user folder that stands for the all-users one.
    static constexpr const char16_t* kCommonFolder = u"common";

    // Reads the identity from settings (the device's) at every call.
    FileSystemLinux(RandomGenerator* random, Properties* settings);

    // On disk, folders count, and a path with '*' or '?' counts when
    // anything matches it, as on Windows.
    bool fileExists(const stringw& path, bool alsoInArchives) override;

    // Empty when the base folder is unknown or an identity setting is not a
    // usable folder name (logged).
    stringw getUserDataFolder() override;
    stringw getCommonDataFolder() override;
    stringw getCacheFolder() override;

private:
    // base/<publisher>[/<studio>]/<title>, created level by level; empty when
    // base is empty or the names are not usable.
    stringw dataFolderUnder(const stringw& base);

    RefPtr<Properties> m_settings;
};

} // namespace qe
