#pragma once

// Which links a device hands to the system to open.

#include "engine/core/text/String.h"

namespace qe {

// Whether url starts with a scheme that a browser or mail program opens
// (http, https, mailto; case ignored). Anything else could have the system
// run a program or open a local file.
bool isWebLink(const stringw& url);

} // namespace qe
