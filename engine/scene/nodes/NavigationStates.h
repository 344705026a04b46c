#pragma once

// The names of the states that scenes play on their children while the
// scene manager moves between them, interned on first use.

#include "engine/core/text/NameId.h"

namespace qe::NavigationState {

// The scene entered forward; also a message box as it opens.
inline NameId to()
{
    static const NameId name("NavTo");
    return name;
}

// The scene left forward.
inline NameId from()
{
    static const NameId name("NavFrom");
    return name;
}

// The scene returned to.
inline NameId backTo()
{
    static const NameId name("NavBackTo");
    return name;
}

// The scene closed; also a message box as it closes.
inline NameId backFrom()
{
    static const NameId name("NavBackFrom");
    return name;
}

} // namespace qe::NavigationState
