#pragma once

// The file system of the Win32 device. Unless a folder has been set, the data
// folders are made from the shell's application-data folders and the
// device's identity settings: <user application data>\<publisher>[\<studio>]\<title>
// and <common application data>\<publisher>\<title>. Every call composes the
// path afresh and creates the levels that are missing.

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
