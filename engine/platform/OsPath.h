#pragma once

// Path services of the operating system.

#include "engine/core/text/String.h"

namespace qe::os {

// The full (absolute) path of path as the OS resolves it against the working
// folder; the empty string when the OS cannot.
stringw getFullPath(const stringw& path);

} // namespace qe::os
