#pragma once

// Opening a folder to every user of the machine.

#include "engine/core/text/String.h"
#include "engine/platform/win32/WindowsHeader.h"

namespace qe::os {

// Read, write, run and delete: everything short of changing the access list
// or taking ownership.
inline constexpr DWORD kModifyRights = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;

// existing (which may be null) with an entry added that lets the built-in
// Users group (by its well-known SID, so on every language of Windows)
// modify the folder and everything it will hold. Null on failure; the caller
// frees the list with LocalFree.
PACL makeUsersModifyList(PACL existing);

// Grants the folder that entry; false when its access list could not be
// changed.
bool grantUsersModifyAccess(const stringw& folder);

} // namespace qe::os
