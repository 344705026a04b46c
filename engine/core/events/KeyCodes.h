#pragma once

// The key codes that key events carry. They are the Win32 virtual-key codes on
// every platform: the Linux device translates its key symbols into them, so
// game code and data compare one set of numbers.

#include "engine/core/base/Types.h"

namespace qe::KeyCode {

inline constexpr u32 Backspace = 0x08;
inline constexpr u32 Tab = 0x09;
inline constexpr u32 Return = 0x0D;
inline constexpr u32 Shift = 0x10;
inline constexpr u32 Control = 0x11;
inline constexpr u32 Alt = 0x12;
inline constexpr u32 Pause = 0x13;
inline constexpr u32 CapsLock = 0x14;
inline constexpr u32 Escape = 0x1B;
inline constexpr u32 Space = 0x20;
inline constexpr u32 PageUp = 0x21;
inline constexpr u32 PageDown = 0x22;
inline constexpr u32 End = 0x23;
inline constexpr u32 Home = 0x24;
inline constexpr u32 Left = 0x25;
inline constexpr u32 Up = 0x26;
inline constexpr u32 Right = 0x27;
inline constexpr u32 Down = 0x28;
inline constexpr u32 PrintScreen = 0x2C;
inline constexpr u32 Insert = 0x2D;
inline constexpr u32 Delete = 0x2E;

// Digits and letters are their upper-case ASCII codes.
inline constexpr u32 Digit0 = 0x30;
inline constexpr u32 LetterA = 0x41;

inline constexpr u32 LeftWindows = 0x5B;
inline constexpr u32 RightWindows = 0x5C;
inline constexpr u32 Applications = 0x5D;

inline constexpr u32 Numpad0 = 0x60;
inline constexpr u32 NumpadMultiply = 0x6A;
inline constexpr u32 NumpadAdd = 0x6B;
inline constexpr u32 NumpadSeparator = 0x6C;
inline constexpr u32 NumpadSubtract = 0x6D;
inline constexpr u32 NumpadDecimal = 0x6E;
inline constexpr u32 NumpadDivide = 0x6F;
inline constexpr u32 F1 = 0x70;
inline constexpr u32 F12 = 0x7B;
inline constexpr u32 F24 = 0x87;
inline constexpr u32 NumLock = 0x90;
inline constexpr u32 ScrollLock = 0x91;

// Punctuation keys, named for their US-layout symbols.
inline constexpr u32 Semicolon = 0xBA;
inline constexpr u32 Equals = 0xBB;
inline constexpr u32 Comma = 0xBC;
inline constexpr u32 Minus = 0xBD;
inline constexpr u32 Period = 0xBE;
inline constexpr u32 Slash = 0xBF;
inline constexpr u32 Grave = 0xC0;
inline constexpr u32 LeftBracket = 0xDB;
inline constexpr u32 Backslash = 0xDC;
inline constexpr u32 RightBracket = 0xDD;
inline constexpr u32 Apostrophe = 0xDE;
// The extra key beside the left Shift of ISO keyboards.
inline constexpr u32 IsoExtra = 0xE2;

// The code of digit d (0 to 9), letter c ('A' to 'Z'), numpad digit d, and
// function key F<n> (1 to 24).
constexpr u32 digit(u32 d) { return Digit0 + d; }
constexpr u32 letter(char c) { return static_cast<u32>(c); }
constexpr u32 numpad(u32 d) { return Numpad0 + d; }
constexpr u32 function(u32 n) { return F1 + n - 1; }

} // namespace qe::KeyCode
