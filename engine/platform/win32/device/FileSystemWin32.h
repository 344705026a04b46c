#pragma once

// The Win32 device's file system. Data folders the game has not set come
// from the shell's per-user and all-users application-data folders plus the
// device's identity settings: <user application data>\<publisher>[\<studio>]\<title>
// and <common application data>\<publisher>\<title>. Each call builds the
// path again and creates whatever part of it does not exist yet.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/FileSystem.h"

namespace qe {

class Properties;

class FileSystemWin32 : public FileSystem
{
public:
    // Reads the identity from settings (the device's) at every call.
    FileSystemWin32(RandomGenerator* random, Properties* settings);

    // On disk, anything the path matches counts, folders and wildcard
    // patterns included.
    bool fileExists(const stringw& path, bool alsoInArchives) override;

    // Empty when the shell folder is unknown or an identity setting is not a
    // usable folder name (logged; see DataFolderNames).
    stringw getUserDataFolder() override;
    // A title level made here is opened to every user of the machine.
    stringw getCommonDataFolder() override;
    // "cache" in the working folder unless set.
    stringw getCacheFolder() override;

private:
    // Appends "\" and level to path and creates the folder when it is
    // missing; true when it was created here.
    bool appendLevel(stringw& path, const stringw& level);

    RefPtr<Properties> m_settings;
};

} // namespace qe
