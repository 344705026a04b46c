#pragma once

// X key symbols as the engine's key codes (the Win32 virtual-key codes).

#include "engine/core/base/Types.h"

namespace qe {

struct KeyCodeOfSymbol
{
    u32 keyCode = 0;       // a KeyCode value; 0 for a symbol without one
    bool extended = false; // a key Windows counts in its extended block
};

// The key code of an X key symbol. Letters of either case give their
// upper-case code, keypad symbols their keypad codes (or, without Num Lock,
// the codes of the keys they stand for).
KeyCodeOfSymbol keyCodeOfSymbol(unsigned long symbol);

} // namespace qe
