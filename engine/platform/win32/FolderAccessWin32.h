#pragma once

// Opening a folder to every user of the machine.

#include "engine/core/text/String.h"

namespace qe::os {

// Grants the built-in Users group (by its well-known SID, so on every
// language of Windows) the right to modify the folder and what it will hold;
// false when the folder's access list could not be changed.
bool grantUsersModifyAccess(const stringw& folder);

} // namespace qe::os
