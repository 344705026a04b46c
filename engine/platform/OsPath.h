#pragma once

// Path services of the operating system.

#include "engine/core/text/String.h"

namespace qe::os {

// The full (absolute) path of path as the OS resolves it against the working
// folder; the empty string when the OS cannot.
stringw getFullPath(const stringw& path);

// The process's working folder; empty when the OS cannot tell.
stringw getCurrentDirectory();

// Makes path the working folder; true on success.
bool setCurrentDirectory(const stringw& path);

// Where programs keep the current user's data (on Windows the roaming
// application-data folder), and where they keep data shared by every user of
// the machine; empty where the OS has none.
stringw getAppDataFolder();
stringw getCommonAppDataFolder();

} // namespace qe::os
