#pragma once

// The XDG base folders that the Linux build keeps its files in, as UTF-8
// paths without a final separator. A variable that does not hold an absolute
// path is ignored, as the XDG rules ask.

#include "engine/core/text/String.h"

namespace qe::os {

// $XDG_DATA_HOME, else ~/.local/share; empty without either.
string xdgDataHome();

// $XDG_CACHE_HOME, else ~/.cache; empty without either.
string xdgCacheHome();

// $XDG_RUNTIME_DIR when it is a folder that only this user may enter;
// empty otherwise (it has no default).
string xdgRuntimeDir();

} // namespace qe::os
