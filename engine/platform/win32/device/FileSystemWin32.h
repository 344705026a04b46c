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
    // Identity settings that name the folder levels.
    static constexpr const char* kPublisherSetting = "PublisherName";
    static constexpr const char* kStudioSetting = "StudioName";
    static constexpr const char* kTitleSetting = "TitleName";

    // Reads the identity from settings (the device's) at every call.
    FileSystemWin32(RandomGenerator* random, Properties* settings);

    // On disk, anything the path matches counts, folders and wildcard
    // patterns included.
    bool fileExists(const stringw& path, bool alsoInArchives) override;

    // Empty when the shell folder is unknown or an identity setting is not a
    // usable folder name (logged).
    stringw getUserDataFolder() override;
    // A title level made here is opened to every user of the machine.
    stringw getCommonDataFolder() override;
    // "cache" in the working folder unless set.
    stringw getCacheFolder() override;

    // Whether name may be one level of a data folder: not empty, and without
    // separators, "..", ':' or control characters.
    static bool isFolderNameAllowed(const stringw& name);

private:
    // The setting's text when it is an allowed folder name; empty (and a log
    // line) otherwise.
    bool readFolderName(const char* setting, stringw& name) const;
    // shellFolder when the publisher and title settings are usable folder
    // names (read into the two), else empty.
    stringw startDataFolder(const stringw& shellFolder, stringw& publisher, stringw& title) const;
    // Appends "\" and level to path and creates the folder when it is
    // missing; true when it was created here.
    bool appendLevel(stringw& path, const stringw& level);

    RefPtr<Properties> m_settings;
};

} // namespace qe
