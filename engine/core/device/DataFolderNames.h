#pragma once

// The folder levels of a program's data folders, from the device's identity
// settings: "PublisherName", an optional "StudioName" and "TitleName". The
// platform file systems put them under the OS's folders for user, shared and
// cached data.

#include "engine/core/text/String.h"

namespace qe {

class Properties;

struct DataFolderNames
{
    static constexpr const char* kPublisherSetting = "PublisherName";
    static constexpr const char* kStudioSetting = "StudioName";
    static constexpr const char* kTitleSetting = "TitleName";

    stringw publisher;
    stringw studio; // empty: no studio level
    stringw title;

    // Reads the three settings (a missing one reads as empty). False, with a
    // log line, when the publisher or the title, or a studio that is set, is
    // not an allowed folder name: such a setting could lead out of the
    // folder or name a different one.
    bool read(const Properties* settings);

    // Not empty, no separators, no "..", no ':' and no control characters.
    static bool isFolderNameAllowed(const stringw& name);
};

} // namespace qe
