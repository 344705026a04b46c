/*
 * Checks the identity settings that name a program's data folders: read fetches the three names,
 * and checkName passes each through isFolderNameAllowed, logging and emptying any it rejects.
 */
#include "engine/core/device/DataFolderNames.h"

#include "engine/core/system/Logger.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

namespace {

constexpr wchar kFirstPrintable = 0x20;
constexpr wchar kDelete = 0x7F;

// Keeps name when allowed; otherwise logs, empties it and answers false.
bool checkName(const char* setting, stringw& name)
{
    if (DataFolderNames::isFolderNameAllowed(name))
        return true;
    string line("Not a folder name, setting ");
    line.append(setting);
    getLogger()->log(line, LogLevel::WRN);
    name = stringw();
    return false;
}

} // namespace

bool DataFolderNames::isFolderNameAllowed(const stringw& name)
{
    if (name.empty())
        return false;
    // Each unit is checked on its own, and a dot followed by a dot rejects the name, so "a..b"
    // fails at index 1 while "a.b" passes.
    for (u32 i = 0; i < name.size(); ++i) {
        const wchar unit = name[i];
        if (unit < kFirstPrintable || unit == kDelete || unit == u'\\' || unit == u'/' || unit == u':')
            return false;
        if (unit == u'.' && i + 1 < name.size() && name[i + 1] == u'.')
            return false;
    }
    return true;
}

bool DataFolderNames::read(const Properties* settings)
{
    // With null settings all three names read empty, so the publisher check fails and read answers
    // false.
    publisher = settings ? settings->getStringW(kPublisherSetting) : stringw();
    studio = settings ? settings->getStringW(kStudioSetting) : stringw();
    // The checks below short-circuit: once the publisher fails, the studio and title are neither
    // checked nor emptied, so only the first bad name is logged.
    title = settings ? settings->getStringW(kTitleSetting) : stringw();
    // The studio level is optional: only a name that is set is checked.
    return checkName(kPublisherSetting, publisher) && (studio.empty() || checkName(kStudioSetting, studio)) &&
           checkName(kTitleSetting, title);
}

} // namespace qe
