#pragma once

// The names of the states that scenes play on their children while the
// scene manager moves between them.

#include "engine/core/text/NameId.h"

namespace qe {

struct NavigationStates
{
    NameId to{"NavTo"};             // the scene entered forward; a message box as it opens
    NameId from{"NavFrom"};         // the scene left forward
    NameId backTo{"NavBackTo"};     // the scene returned to
    NameId backFrom{"NavBackFrom"}; // the scene closed; a message box as it closes
};

// Interned on first use.
inline const NavigationStates& navigationStates()
{
    static const NavigationStates names;
    return names;
}

} // namespace qe
